#pragma once
// Runs a program the way a shell would, without a shell: the arguments as given (the program's path
// first), standard output and standard error captured through files in a folder of the test's own.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct ProgramRun {
    int Status = -1;     // the exit status; -1 when it did not start or did not exit normally
    std::string Out;     // standard output
    std::string Errors;  // standard error
};

// The game's program: built next to the test programs unless BEELINE_PROGRAM names it.
inline std::filesystem::path BeelineProgram() {
    if (const char* set = std::getenv("BEELINE_PROGRAM"))
        return set;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "beeline";
}

// `environment` replaces this process's environment when given.
inline ProgramRun RunProgram(std::vector<std::string> arguments,
                             const std::filesystem::path& folder,
                             std::optional<std::vector<std::string>> environment = std::nullopt) {
    auto pointers = [](std::vector<std::string>& words) {
        std::vector<char*> list;
        for (std::string& word : words)
            list.push_back(word.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp;
    if (environment)
        envp = pointers(*environment);

    const std::string out = (folder / "stdout.txt").string();
    const std::string errors = (folder / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    ProgramRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
                    environment ? envp.data() : environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    run.Out = read(out);
    run.Errors = read(errors);
    return run;
}
