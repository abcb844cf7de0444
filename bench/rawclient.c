/* The floor of the machine for one get exchange: raw system calls only.
 * Usage: bench-raw-client SOCKET FIELD
 * Sends the get request that corvane-cli sends, reads until the reply's top-level object
 * closes and prints the field's value (a JSON string, without unescaping). */

#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

/* Parse state kept between reads, because a read may end inside a string, after a backslash or at
   any nesting level. */
struct Scanner
{
    /* depth counts the braces and brackets open outside strings; escaped matters only while
       inString is set. */
    int depth, inString, escaped;
};

/* Scans the bytes that arrived; true once the top-level value has closed. */
static int replyComplete(struct Scanner *scanner, const char *data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        /* Brackets inside strings must not count: in {"a":"}"} the first closing brace is skipped
           and the second brings depth from 1 to 0. */
        if (scanner->inString) {
            if (scanner->escaped)
                scanner->escaped = 0;
            else if (c == '\\')
                scanner->escaped = 1;
            else if (c == '"')
                scanner->inString = 0;
        } else if (c == '"') {
            scanner->inString = 1;
        } else if (c == '{' || c == '[') {
            /* Braces and brackets share one counter; whether they pair up correctly is not
               checked. */
            ++scanner->depth;
        } else if ((c == '}' || c == ']') && --scanner->depth == 0) {
            return 1;
        }
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s SOCKET FIELD\n", argv[0]);
        return 2;
    }
    struct sockaddr_un address = {0};
    address.sun_family = AF_UNIX;
    /* The struct was zeroed and its last byte is not copied over, so the path stays
       null-terminated. */
    strncpy(address.sun_path, argv[1], sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, (struct sockaddr *)&address, sizeof address) != 0) {
        perror("connect");
        return 1;
    }
    char request[1024];
    const int length = snprintf(request, sizeof request,
                                "{\"cmd\":\"get\",\"cmdParams\":[],\"fields\":[{\"advancedSettings\":{},"
                                "\"attributeId\":null,\"attributeName\":\"%s\",\"attributeScope\":\"\","
                                "\"attributeType\":\"\",\"entityType\":\"\",\"scriptPermission\":\"\","
                                "\"updateTime\":%lld,\"value\":null,\"valueId\":null,\"valueOptions\":[]}],"
                                "\"res\":0,\"secureChainToken\":\"\"}",
                                argv[2], (long long)time(NULL));
    /* There is no loop for the rest of a partial write, so a short count ends the run as well. */
    if (write(fd, request, (size_t)length) != length) {
        perror("write");
        return 1;
    }
    size_t capacity = 65536, size = 0;
    char *reply = malloc(capacity);
    struct Scanner scanner = {0, 0, 0};
    for (;;) {
        /* The buffer must have room before each read: a read of 0 bytes returns 0, which would
           look like the end of the stream. A full 65536 bytes grow to 131072. */
        if (size == capacity) {
            capacity *= 2;
            reply = realloc(reply, capacity);
        }
        const ssize_t count = read(fd, reply + size, capacity - size);
        if (count <= 0) {
            fprintf(stderr, "no complete reply\n");
            return 1;
        }
        /* Only the new bytes are scanned, since the scanner remembers the earlier ones. This has
           to come before size moves past them. */
        const int complete = replyComplete(&scanner, reply + size, (size_t)count);
        size += (size_t)count;
        if (complete)
            break;
    }
    close(fd);
    /* The opening quote is part of the key, so a null or numeric value does not match and the exit
       code is 1. */
    const char key[] = "\"value\":\"";
    char *start = memmem(reply, size, key, sizeof key - 1);
    if (!start)
        return 1;
    start += sizeof key - 1;
    char *end = start;
    /* Stepping two bytes over a backslash keeps an escaped quote from ending the value: a\"b is
       printed whole, backslash included. */
    while (end < reply + size && *end != '"')
        end += *end == '\\' ? 2 : 1;
    fwrite(start, 1, (size_t)(end - start), stdout);
    fputc('\n', stdout);
    free(reply);
    return 0;
}
