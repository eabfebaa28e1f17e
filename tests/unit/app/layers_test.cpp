// The wings stay apart in the sources, not only on the include path: game code includes only
// game/, platform/, standard and glm headers (no engine, backend, SDL, GL, epoxy or Bullet header,
// no relative include out of src/game); the engine, the platform headers and the backends never
// include a game header. The scan reads every source file under src/; a synthetic tree shows that
// each kind of forbidden include is caught and the allowed ones are not.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Violation {
    std::string File;  // relative to the scanned src/ folder
    int Line = 0;
    std::string Include;  // as written, with its brackets or quotes
    std::string Why;
};

struct Scan {
    int Files = 0;
    int Includes = 0;
    std::vector<Violation> Violations;
};

// The headers of the C++ standard library (C++20), which game code may include.
const std::set<std::string>& StandardHeaders() {
    static const std::set<std::string> headers = [] {
        std::istringstream names(
            "algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat "
            "charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts "
            "condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib "
            "cstring ctime cuchar cwchar cwctype deque exception execution filesystem format "
            "forward_list fstream functional future initializer_list iomanip ios iosfwd iostream "
            "istream iterator latch limits list locale map memory memory_resource mutex new "
            "numbers numeric optional ostream queue random ranges ratio regex scoped_allocator "
            "semaphore set shared_mutex source_location span sstream stack stdexcept stop_token "
            "streambuf string string_view syncstream system_error thread tuple type_traits "
            "typeindex typeinfo unordered_map unordered_set utility valarray variant vector "
            "version");
        std::set<std::string> set;
        for (std::string name; names >> name;)
            set.insert(name);
        return set;
    }();
    return headers;
}

bool IsSourceFile(const fs::path& path) {
    static const std::set<std::string> endings = {".h", ".hh", ".hpp", ".inl", ".ipp",
                                                  ".c", ".cc", ".cpp", ".cxx"};
    return endings.count(path.extension().string()) > 0;
}

// The first folder of a relative path ("engine" for "engine/scene/engine.h").
std::string FirstPart(const fs::path& path) {
    return path.empty() ? std::string() : path.begin()->string();
}

// Whether `path` (lexically normal, absolute or relative to the same base) lies inside `folder`.
bool Inside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && FirstPart(relative) != ".." && !relative.is_absolute();
}

// One #include line: the quoted or bracketed name; `macro` when the line names no file itself.
struct IncludeLine {
    int Line = 0;
    std::string Name;
    bool Angled = false;
    bool Macro = false;
    std::string Text;
};

// The #include lines of a file, with /* */ and // comments taken out first.
std::vector<IncludeLine> IncludesOf(const fs::path& file) {
    static const std::regex include(R"(^\s*#\s*include\s*(.*?)\s*$)");
    static const std::regex named(R"(^([<"])([^>"]+)[>"])");
    std::vector<IncludeLine> found;
    std::ifstream in(file);
    std::string line;
    bool inComment = false;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string code;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (inComment) {
                if (line.compare(i, 2, "*/") == 0) {
                    inComment = false;
                    ++i;
                }
            } else if (line.compare(i, 2, "/*") == 0) {
                inComment = true;
                ++i;
            } else if (line.compare(i, 2, "//") == 0) {
                break;
            } else {
                code += line[i];
            }
        }
        std::smatch match;
        if (!std::regex_match(code, match, include))
            continue;
        IncludeLine entry;
        entry.Line = number;
        entry.Text = match[1];
        std::smatch name;
        if (std::regex_search(entry.Text, name, named)) {
            entry.Angled = name[1] == "<";
            entry.Name = name[2];
        } else {
            entry.Macro = true;
        }
        found.push_back(entry);
    }
    return found;
}

// Why `include` of `file` (in src/game) breaks the game's rule; empty when it does not.
std::string GameViolation(const fs::path& src, const fs::path& file, const IncludeLine& include) {
    if (include.Macro)
        return "an include through a macro cannot be checked";
    const fs::path game = src / "game";
    const fs::path name = fs::path(include.Name).lexically_normal();
    const fs::path beside = (file.parent_path() / include.Name).lexically_normal();
    const bool relative = FirstPart(name) == ".." || FirstPart(name) == "." ||
                          (!include.Angled && fs::exists(file.parent_path() / include.Name));
    if (relative) {
        return Inside(beside, game) ? std::string()
                                    : "a relative include leaves src/game (to " +
                                          beside.lexically_relative(src).string() + ")";
    }
    const std::string first = FirstPart(name);
    if (first == "game" || first == "platform" || first == "glm")
        return {};
    if (include.Angled && StandardHeaders().count(include.Name) > 0)
        return {};
    if (first == "engine" || first == "backends" || first == "app")
        return "game code includes an engine-side header (" + first + "/)";
    return "game code includes only game/, platform/, standard and glm headers";
}

// Why `include` of `file` (in src/engine, src/platform or src/backends) breaks the rule that the
// engine side never sees the game; empty when it does not.
std::string EngineViolation(const fs::path& src, const fs::path& file, const IncludeLine& include,
                            bool platform) {
    if (include.Macro)
        return {};
    const fs::path name = fs::path(include.Name).lexically_normal();
    const fs::path beside = (file.parent_path() / include.Name).lexically_normal();
    const std::string first = FirstPart(name);
    if (first == "game")
        return "the engine side includes a game header";
    if (Inside(beside, src / "game") && (first == ".." || fs::exists(beside)))
        return "the engine side includes a game header through a relative path";
    if (platform) {
        if (first == "engine" || first == "backends" || first == "app")
            return "a platform header includes an engine-side header (" + first + "/)";
        if ((first == ".." || first == ".") && !Inside(beside, src / "platform"))
            return "a relative include leaves src/platform";
    }
    return {};
}

// Every include of every source file under `src` that crosses the wings the wrong way.
Scan ScanSources(const fs::path& src) {
    Scan scan;
    const auto each = [&](const std::string& wing, bool game, bool platform) {
        const fs::path folder = src / wing;
        if (!fs::is_directory(folder))
            return;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || !IsSourceFile(entry.path()))
                continue;
            ++scan.Files;
            for (const IncludeLine& include : IncludesOf(entry.path())) {
                ++scan.Includes;
                const std::string why = game
                                            ? GameViolation(src, entry.path(), include)
                                            : EngineViolation(src, entry.path(), include, platform);
                if (!why.empty()) {
                    scan.Violations.push_back({entry.path().lexically_relative(src).string(),
                                               include.Line, include.Text, why});
                }
            }
        }
    };
    each("game", true, false);
    each("engine", false, false);
    each("platform", false, true);
    each("backends", false, false);
    return scan;
}

std::string Describe(const std::vector<Violation>& violations) {
    std::ostringstream out;
    for (const Violation& v : violations)
        out << "src/" << v.File << ":" << v.Line << ": #include " << v.Include << ": " << v.Why
            << "\n";
    return out.str();
}

TEST(Layers, TheSourcesKeepTheWingsApart) {
    const Scan scan = ScanSources(fs::path(BEELINE_SOURCE_DIR) / "src");
    // A scan that finds nothing to read proves nothing.
    ASSERT_GT(scan.Files, 50) << "src/ was not found under " << BEELINE_SOURCE_DIR;
    ASSERT_GT(scan.Includes, 200);
    EXPECT_TRUE(scan.Violations.empty()) << Describe(scan.Violations);
}

// A file of a synthetic src/ tree with one include line, and whether the scan must object.
struct IncludeCase {
    const char* name;
    const char* file;  // below src/
    const char* line;
    bool forbidden;
};

const IncludeCase kCases[] = {
    // Game code.
    {"GameIncludesGame", "game/flow/A.cpp", R"(#include "game/core/B.h")", false},
    {"GameIncludesPlatform", "game/flow/A.cpp", R"(#include "platform/scene.h")", false},
    {"GameIncludesStandard", "game/flow/A.cpp", "#include <vector>", false},
    {"GameIncludesGlm", "game/flow/A.cpp", "#include <glm/vec3.hpp>", false},
    {"GameIncludesItsNeighbour", "game/core/C.h", R"(#include "B.h")", false},
    {"GameIncludesRelativeInsideGame", "game/flow/A.cpp", R"(#include "../core/B.h")", false},
    {"CommentedOutIncludeIsIgnored", "game/flow/A.cpp", R"(// #include "engine/scene/engine.h")",
     false},
    {"BlockCommentIsIgnored", "game/flow/A.cpp", R"(/* #include <SDL.h> */)", false},
    {"GameIncludesEngine", "game/flow/A.cpp", R"(#include "engine/scene/engine.h")", true},
    {"GameIncludesEngineAngled", "game/flow/A.cpp", "#include <engine/scene/engine.h>", true},
    {"GameIncludesBackend", "game/flow/A.cpp", R"(#include "backends/sdl/sdl_backend.h")", true},
    {"GameIncludesApp", "game/flow/A.cpp", R"(#include "app/session.h")", true},
    {"GameIncludesSdl", "game/flow/A.cpp", "#include <SDL.h>", true},
    {"GameIncludesSdl2Folder", "game/flow/A.cpp", "#include <SDL2/SDL.h>", true},
    {"GameIncludesGl", "game/flow/A.cpp", "#include <GL/gl.h>", true},
    {"GameIncludesEpoxy", "game/flow/A.cpp", "#include <epoxy/gl.h>", true},
    {"GameIncludesBullet", "game/flow/A.cpp", "#include <btBulletDynamicsCommon.h>", true},
    {"GameIncludesBulletFolder", "game/flow/A.cpp", "#include <bullet/btBulletCollisionCommon.h>",
     true},
    {"GameIncludesAnotherLibrary", "game/flow/A.cpp", "#include <nlohmann/json.hpp>", true},
    {"GameIncludesSpacedEngine", "game/flow/A.cpp", R"(  #  include   "engine/x.h")", true},
    {"GameEscapesThroughPlatform", "game/flow/A.cpp", R"(#include "platform/../engine/x.h")", true},
    {"GameRelativeIntoEngine", "game/flow/A.cpp", R"(#include "../../engine/scene/engine.h")",
     true},
    {"GameRelativeIntoPlatform", "game/flow/A.cpp", R"(#include "../../platform/scene.h")", true},
    {"GameIncludesThroughAMacro", "game/flow/A.cpp", "#include HEADER", true},
    // The engine side.
    {"EngineIncludesEngine", "engine/scene/E.cpp", R"(#include "engine/scene/F.h")", false},
    {"EngineIncludesPlatform", "engine/scene/E.cpp", R"(#include "platform/scene.h")", false},
    {"EngineIncludesSdl", "backends/sdl/S.cpp", "#include <SDL.h>", false},
    {"EngineIncludesGame", "engine/scene/E.cpp", R"(#include "game/core/B.h")", true},
    {"EngineIncludesGameAngled", "engine/scene/E.cpp", "#include <game/core/B.h>", true},
    {"EngineRelativeIntoGame", "engine/scene/E.cpp", R"(#include "../../game/core/B.h")", true},
    {"BackendIncludesGame", "backends/sdl/S.cpp", R"(#include "game/save/SaveMgr.h")", true},
    {"PlatformIncludesGame", "platform/P.h", R"(#include "game/save/SaveMgr.h")", true},
    {"PlatformIncludesEngine", "platform/P.h", R"(#include "engine/scene/engine.h")", true},
    {"PlatformRelativeIntoEngine", "platform/P.h", R"(#include "../engine/scene/F.h")", true},
};

class LayerRule : public ::testing::TestWithParam<IncludeCase> {
protected:
    void SetUp() override {
        root_ = MakeTempFolder("beeline-layers");
        ASSERT_FALSE(root_.empty());
        // The files the synthetic includes may point at.
        for (const char* file : {"game/core/B.h", "engine/scene/F.h", "engine/scene/engine.h",
                                 "platform/scene.h", "game/save/SaveMgr.h"})
            WriteTextFile(root_ / "src" / file, "#pragma once\n");
    }
    void TearDown() override { RemoveTempFolder(root_); }

    fs::path root_;
};

TEST_P(LayerRule, IsCheckedAsTheWingsRequire) {
    const IncludeCase& c = GetParam();
    WriteTextFile(root_ / "src" / c.file,
                  std::string("#pragma once\n#include <string>\n") + c.line + "\n");
    const Scan scan = ScanSources(root_ / "src");
    if (!c.forbidden) {
        EXPECT_TRUE(scan.Violations.empty()) << Describe(scan.Violations);
        return;
    }
    ASSERT_EQ(scan.Violations.size(), 1u) << Describe(scan.Violations);
    EXPECT_EQ(scan.Violations[0].File, c.file);
    EXPECT_EQ(scan.Violations[0].Line, 3);
}

INSTANTIATE_TEST_SUITE_P(Includes, LayerRule, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
