// Times the start of a program: runs it and reports how long after the launch a marker file
// appeared (the program writes it when it is ready: the game's state dump after its first menu
// frame, the bare programs' marker), then waits for it to end. Prints one line:
//   ready_ms=<milliseconds> marks_ms=<each marker's time, in order> exit=<status>
//   max_rss_kb=<peak resident memory of the program>
// Markers are watched with inotify, so their times are not rounded to a polling interval; with
// several, ready_ms is the first one's.
//
//   bench_start MARKER [MARKER...] -- PROGRAM [ARGUMENTS...]

#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    int separator = 1;
    while (separator < argc && std::strcmp(argv[separator], "--") != 0)
        ++separator;
    if (separator < 2 || separator + 1 >= argc) {
        std::fprintf(stderr, "usage: bench_start MARKER [MARKER...] -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    std::vector<std::filesystem::path> markers;
    for (int i = 1; i < separator; ++i)
        markers.push_back(std::filesystem::absolute(argv[i]));
    std::vector<double> marks(markers.size(), -1);
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0) {
        std::perror("bench_start: cannot watch the markers");
        return 2;
    }
    for (const auto& marker : markers) {
        std::error_code ignored;
        std::filesystem::remove(marker, ignored);
        if (inotify_add_watch(watch, marker.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) <
            0) {
            std::perror("bench_start: cannot watch a marker's folder");
            return 2;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[separator + 1], argv + separator + 1);
        std::perror("bench_start: cannot start the program");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    for (bool running = true; running;) {
        pollfd events{watch, POLLIN, 0};
        if (poll(&events, 1, 5) > 0) {
            const double now =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = read(watch, buffer, sizeof(buffer));
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                for (std::size_t m = 0; m < markers.size() && event->len > 0; ++m) {
                    if (marks[m] < 0 && markers[m].filename() == event->name)
                        marks[m] = now;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        running = wait4(child, &status, WNOHANG, &usage) == 0;
    }
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::string list;
    for (double mark : marks) {
        char text[32];
        std::snprintf(text, sizeof(text), "%s%.2f", list.empty() ? "" : ",", mark);
        list += text;
    }
    std::printf("ready_ms=%.2f marks_ms=%s exit=%d max_rss_kb=%ld\n", marks[0], list.c_str(),
                exitStatus, usage.ru_maxrss);
    bool all = true;
    for (double mark : marks)
        all = all && mark >= 0;
    return all && exitStatus == 0 ? 0 : 1;
}
