/*
 * Hands the process arguments to utf8main and returns its result as the exit code.
 */
#include "utf8main.h"

int main(int argc, char *argv[])
{
    return utf8main(argc, argv);
}
