# corvane_git_version(<source dir> <project version> <prefix>)
#
# Reads the version-control state of <source dir> into <prefix>_HASH (first nine
# hex digits of the commit id), <prefix>_BRANCH, <prefix>_COUNT (commits in the
# history), <prefix>_DESCRIBE ("<tag>-<commits since>-g<hash>", or
# "v<project version>-<count>-g<hash>" when no tag is reachable) and
# <prefix>_WATCH (the git files whose change means a new commit or branch).
# A tree that is no git checkout of this project gets fixed placeholders, so a
# build from an exported source tree still prints values of the same forms.
# Usable from a project and in script mode (cmake -P).

# Runs git in the source tree; sets <out> to its trimmed output and git_status.
macro(corvane_run_git out)
    execute_process(COMMAND "${CORVANE_GIT_EXECUTABLE}" -C "${source_dir}" ${ARGN}
                    RESULT_VARIABLE git_status
                    OUTPUT_VARIABLE ${out}
                    ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
endmacro()

# Appends the absolute path of a file inside the git directory to watch, if it exists.
macro(corvane_watch_git_file git_path)
    corvane_run_git(watched_file rev-parse --path-format=absolute --git-path "${git_path}")
    if(git_status EQUAL 0 AND EXISTS "${watched_file}")
        list(APPEND watch "${watched_file}")
    endif()
endmacro()

function(corvane_git_version source_dir project_version prefix)
    set(hash "000000000")
    set(branch "unknown")
    set(count "0")
    set(describe "v${project_version}-0-g000000000")
    set(watch "")

    find_program(CORVANE_GIT_EXECUTABLE git)
    if(CORVANE_GIT_EXECUTABLE)
        # The tree must be tracked by the checkout it sits in: an exported tree
        # unpacked inside some other repository must not take that one's commit.
        corvane_run_git(ignored ls-files --error-unmatch CMakeLists.txt)
        if(git_status EQUAL 0)
            corvane_run_git(commit rev-parse --verify -q HEAD)
        endif()
        if(git_status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
            string(SUBSTRING "${commit}" 0 9 hash)
            corvane_run_git(count rev-list --count HEAD)
            corvane_run_git(branch rev-parse --abbrev-ref HEAD)
            corvane_run_git(tag describe --tags --abbrev=0 HEAD)
            if(git_status EQUAL 0)
                corvane_run_git(since rev-list --count "${tag}..HEAD")
                set(describe "${tag}-${since}-g${hash}")
            else()
                set(describe "v${project_version}-${count}-g${hash}")
            endif()

            corvane_watch_git_file(HEAD)
            corvane_run_git(ref symbolic-ref -q HEAD)
            if(git_status EQUAL 0)
                corvane_watch_git_file("${ref}")
            endif()
            corvane_watch_git_file(packed-refs)
        endif()
    endif()

    set(${prefix}_HASH "${hash}" PARENT_SCOPE)
    set(${prefix}_BRANCH "${branch}" PARENT_SCOPE)
    set(${prefix}_COUNT "${count}" PARENT_SCOPE)
    set(${prefix}_DESCRIBE "${describe}" PARENT_SCOPE)
    set(${prefix}_WATCH "${watch}" PARENT_SCOPE)
endfunction()
