// validate_levels: checks what the game assumes of its content (see level_checks.h) over an assets
// folder, the one given or the game's own. Prints one line per problem and exits 1 when there is
// any, else prints a summary and exits 0.

#include <iostream>
#include <string>
#include <vector>

#include "level_checks.h"
#include "platform/storage.h"

int main(int argc, char** argv) {
    if (argc > 2 ||
        (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::cerr << "usage: validate_levels [ASSETS_DIR]\n";
        return argc > 2 ? 2 : 0;
    }
    const std::string assets = argc == 2 ? std::string(argv[1]) : Storage::AssetsFolder();
    if (!std::filesystem::is_directory(assets)) {
        std::cout << "validate_levels: " << assets << ": not an assets folder\n";
        return 1;
    }
    const std::vector<level_checks::Problem> problems = level_checks::CheckContent(assets);
    for (const level_checks::Problem& problem : problems)
        std::cout << "validate_levels: " << problem.File << ": " << problem.What << "\n";
    if (!problems.empty()) {
        std::cout << "validate_levels: " << problems.size() << " problem(s) in " << assets << "\n";
        return 1;
    }
    std::cout << "validate_levels: " << assets << ": the level content is sound\n";
    return 0;
}
