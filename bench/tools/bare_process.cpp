// The least a program can do at start: write its marker file and end (the limit of the game's
// headless start in bench/run).
//   bare_process MARKER

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_process MARKER\n");
        return 2;
    }
    std::FILE* marker = std::fopen(argv[1], "w");
    if (!marker)
        return 1;
    std::fputs("ready\n", marker);
    return std::fclose(marker) == 0 ? 0 : 1;
}
