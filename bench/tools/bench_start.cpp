// Times the start of a program: runs it and reports how long after the launch a marker file
// appeared (the program writes it when it is ready: the game's state dump after its first menu
// frame, the bare programs' marker), then waits for it to end. Prints one line:
//   ready_ms=<milliseconds> exit=<status> max_rss_kb=<peak resident memory of the program>
// The marker is watched with inotify, so the time is not rounded to a polling interval.
//
//   bench_start MARKER -- PROGRAM [ARGUMENTS...]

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
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: bench_start MARKER -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const std::filesystem::path marker = std::filesystem::absolute(argv[1]);
    std::error_code ignored;
    std::filesystem::remove(marker, ignored);
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 ||
        inotify_add_watch(watch, marker.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        std::perror("bench_start: cannot watch the marker's folder");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        std::perror("bench_start: cannot start the program");
        _exit(127);
    }
    double readyMs = -1;
    int status = 0;
    rusage usage{};
    for (bool running = true; running;) {
        pollfd events{watch, POLLIN, 0};
        if (poll(&events, 1, 5) > 0) {
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = read(watch, buffer, sizeof(buffer));
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (readyMs < 0 && event->len > 0 && marker.filename() == event->name) {
                    readyMs = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        running = wait4(child, &status, WNOHANG, &usage) == 0;
    }
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("ready_ms=%.2f exit=%d max_rss_kb=%ld\n", readyMs, exitStatus, usage.ru_maxrss);
    return readyMs >= 0 && exitStatus == 0 ? 0 : 1;
}
