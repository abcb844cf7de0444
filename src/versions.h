#pragma once

#include <string>

// Build version strings, UTF-8, fixed when the project is configured.
namespace Versions {

extern const std::string projectVersion;     // major.minor.build
extern const std::string gitVersionCount;    // commits in the history
extern const std::string gitVersionDescribe; // <tag>-<commits since tag>-g<hash>
extern const std::string gitVersionHash;     // nine lower-case hex digits
extern const std::string gitVersionBranch;
extern const std::string agentBuildTimestamp; // yyyy-MM-ddTHH:mm:ssZ

} // namespace Versions
