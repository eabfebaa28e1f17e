/*
 * Turns the text of an automation script into a list of checked commands, without running them.
 * ReadScript loads the file and ParseScript cuts it into lines and words; ParseCommand then checks
 * each verb with its arguments and stores the numbers it read. ParseConditions serves the three
 * verbs that carry conditions: until, if and when. Errors travel up as strings, where empty means
 * success, and the first one ends the parse with its line number.
 */
#include "app/script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/storage.h"

namespace {

std::optional<double> ParseReal(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number, so "12x" fails. Empty text needs its own test, because
    // strtod then stops at the start, which is also the end. The finite test refuses "inf", "nan"
    // and values too large for a double.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string Fail(int line, const std::string& message) {
    return "script:" + std::to_string(line) + ": " + message;
}

// A bound as a whole number, for messages.
std::string Whole(double bound) {
    return std::to_string(static_cast<long long>(bound));
}

}  // namespace

std::optional<double> ParseDuration(const std::string& text) {
    // The shortest valid form has three characters, such as "+5s".
    if (text.size() < 3 || text[0] != '+')
        return std::nullopt;
    // Sums pairs of amount and unit, in whatever order they come: "+1h30m" gives 3600 + 1800 =
    // 5400 seconds.
    double total = 0;
    std::size_t i = 1;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) {
            ++j;
        }
        // An amount must have at least one character and be followed by a unit, so "+1h30" is
        // refused.
        if (j == i || j >= text.size())
            return std::nullopt;
        // The scan above accepts several dots, as in "1.2.3"; this is where such an amount is
        // rejected.
        const auto amount = ParseReal(text.substr(i, j - i));
        if (!amount)
            return std::nullopt;
        switch (text[j]) {
            case 'd':
                total += *amount * 86400;
                break;
            case 'h':
                total += *amount * 3600;
                break;
            case 'm':
                total += *amount * 60;
                break;
            case 's':
                total += *amount;
                break;
            default:
                return std::nullopt;
        }
        i = j + 1;
    }
    return total;
}

namespace {

const char* const kConditionForms =
    "'state NAME', 'scene NAME', 'panel TYPE open|closed' or 'ui NAME' (each may follow 'not')";

// Reads conditions joined by "and" from args[at...]; `at` ends on the first word after them.
// An empty string, or the error.
std::string ParseConditions(const std::vector<std::string>& args, std::size_t& at,
                            std::vector<ScriptCondition>& conditions) {
    // Each turn reads one condition. For "panel X open and not ui Play tap 1 2" two conditions are
    // stored and `at` ends at 7, on "tap".
    while (true) {
        if (at >= args.size())
            return std::string("a condition needs ") + kConditionForms;
        ScriptCondition condition;
        // "not" belongs to the one condition after it, not to the whole chain joined by "and".
        if (args[at] == "not") {
            condition.Negated = true;
            if (++at >= args.size())
                return std::string("'not' needs a condition: ") + kConditionForms;
        }
        condition.Kind = args[at];
        if (condition.Kind != "state" && condition.Kind != "scene" && condition.Kind != "panel" &&
            condition.Kind != "ui") {
            return "unknown condition '" + condition.Kind + "' (" + kConditionForms + ")";
        }
        if (at + 1 >= args.size())
            return "the condition '" + condition.Kind + "' needs a name";
        condition.Name = args[at + 1];
        at += 2;
        // State names are checked here, so a misspelt one fails at parsing. The names of scenes,
        // panels and UI elements are taken as written.
        if (condition.Kind == "state" && condition.Name != "MenuState" &&
            condition.Name != "GameState" && condition.Name != "EndState") {
            return "unknown state '" + condition.Name + "'";
        }
        if (condition.Kind == "panel") {
            // A panel condition is the one kind with a third word, so `at` moves on once more.
            if (at >= args.size() || (args[at] != "open" && args[at] != "closed"))
                return "panel needs 'open' or 'closed'";
            condition.Open = args[at] == "open";
            ++at;
        }
        conditions.push_back(std::move(condition));
        // A trailing "and" goes round again and fails at the top of the loop, where a condition is
        // missing.
        if (at >= args.size() || args[at] != "and")
            return {};
        ++at;
    }
}

// Checks one command's words; an empty string, or the error (without the line).
std::string ParseCommand(ScriptCommand& command, bool nested) {
    const auto& args = command.Args;
    const std::string& verb = command.Verb;
    auto argCount = [&](std::size_t n) { return args.size() == n; };

    if (verb == "frames") {
        // The count is tested before args[0] is read, so a missing argument gives the usage error
        // instead of an access past the end.
        const auto n = argCount(1) ? ParseReal(args[0]) : std::nullopt;
        // Whole values in other spellings pass, such as "3.0" or "1e3"; "2.5" does not.
        if (!n || *n != std::floor(*n))
            return "frames needs a whole number";
        if (*n < 0 || *n > ScriptLimits::MaxFrames)
            return "frames needs a whole number from 0 to " + Whole(ScriptLimits::MaxFrames);
        command.Number = *n;
    } else if (verb == "seconds") {
        const auto s = argCount(1) ? ParseReal(args[0]) : std::nullopt;
        if (!s || *s < 0)
            return "seconds needs a non-negative number of seconds";
        if (*s > ScriptLimits::MaxSeconds)
            return "seconds needs at most " + Whole(ScriptLimits::MaxSeconds) + " seconds";
        command.Number = *s;
    } else if (verb == "tap" || verb == "press" || verb == "move") {
        const auto x = argCount(2) ? ParseReal(args[0]) : std::nullopt;
        const auto y = argCount(2) ? ParseReal(args[1]) : std::nullopt;
        if (!x || !y)
            return verb + " needs X and Y in pixels";
        // The bound applies to the absolute value, so negative coordinates are accepted too.
        if (std::fabs(*x) > ScriptLimits::MaxCoordinate ||
            std::fabs(*y) > ScriptLimits::MaxCoordinate)
            return verb + " needs X and Y within " + Whole(ScriptLimits::MaxCoordinate) + " pixels";
        command.X = *x;
        command.Y = *y;
    } else if (verb == "release") {
        if (!argCount(0))
            return "release takes no arguments";
    } else if (verb == "tap-ui") {
        if (!argCount(1))
            return "tap-ui needs the name of a UI element";
    } else if (verb == "until") {
        // until COND [and COND ...] TIMEOUT
        if (args.size() < 3)
            return std::string("until needs ") + kConditionForms + " and a timeout";
        std::size_t at = 0;
        // The last word is set aside as the timeout before conditions are read: "until state
        // MenuState 5" leaves "state MenuState" to parse and 5 as the timeout.
        const std::vector<std::string> conditionWords(args.begin(), args.end() - 1);
        if (std::string error = ParseConditions(conditionWords, at, command.Conditions);
            !error.empty()) {
            return error == "panel needs 'open' or 'closed'" ? "until " + error : error;
        }
        // Parsing stopped early, so a word stands where only "and" or the timeout may follow.
        if (at != conditionWords.size())
            return "until: '" + conditionWords[at] + "' is neither 'and' nor the timeout";
        const auto timeout = ParseReal(args.back());
        // Zero is refused here, although "seconds" accepts it.
        if (!timeout || *timeout <= 0)
            return "until needs a positive timeout in seconds";
        if (*timeout > ScriptLimits::MaxSeconds)
            return "until needs a timeout of at most " + Whole(ScriptLimits::MaxSeconds) +
                   " seconds";
        command.Number = *timeout;
    } else if (verb == "if" || verb == "when") {
        // if COND [and COND ...] COMMAND   |   when COND [and COND ...] COMMAND   |   when clear
        if (nested)
            return verb + " cannot hold another 'if' or 'when'";
        // This form returns with no conditions and no Then. It must come before ParseConditions,
        // which would reject "clear" as an unknown condition.
        if (verb == "when" && argCount(1) && args[0] == "clear")
            return {};
        // Conditions take words as long as "and" links them, and `at` is left on the held command.
        // In "if panel X open tap 10 20" that is index 3: the verb is "tap" and its arguments are
        // 10 and 20.
        std::size_t at = 0;
        if (std::string error = ParseConditions(args, at, command.Conditions); !error.empty())
            return verb + ": " + error;
        if (at >= args.size())
            return verb + " needs a command after its condition";
        auto then = std::make_shared<ScriptCommand>();
        // The held command stands on the same line of the script, so it gets the same number.
        then->Line = command.Line;
        then->Verb = args[at];
        then->Args.assign(args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
        // The held command passes the same checks as a plain one and stores its own numbers.
        // Passing true stops the recursion after one level.
        if (std::string error = ParseCommand(*then, true); !error.empty())
            return error;
        command.Then = std::move(then);
    } else if (verb == "autopilot") {
        if (!argCount(1) || (args[0] != "on" && args[0] != "off"))
            return "autopilot needs 'on' or 'off'";
    } else if (verb == "clock") {
        const auto seconds = argCount(1) ? ParseDuration(args[0]) : std::nullopt;
        if (!seconds)
            return "clock needs a duration such as +30h, +90m or +45s";
        // Checked on the sum, so several smaller parts cannot add up past the limit.
        if (*seconds > ScriptLimits::MaxClockSeconds)
            return "clock moves at most 100 years";
        command.ClockSeconds = *seconds;
    } else if (verb == "ads") {
        // Each keyword has its own set of values, so "ads fill close" is refused.
        const bool fill = argCount(2) && args[0] == "fill" && (args[1] == "on" || args[1] == "off");
        const bool outcome = argCount(2) && args[0] == "outcome" &&
                             (args[1] == "complete" || args[1] == "close" || args[1] == "fail");
        if (!fill && !outcome)
            return "ads needs 'fill on|off' or 'outcome complete|close|fail'";
    } else if (verb == "dump") {
        if (!argCount(1))
            return "dump needs a file name";
    } else if (verb == "debug") {
        // Only the presence of a name is checked; the words after it are kept in Args as they are.
        if (args.empty())
            return "debug needs the name of a debug console action";
    } else if (verb == "debug-set") {
        if (args.size() < 2)
            return "debug-set needs the name of a debug console property and a value";
    } else {
        return "unknown command '" + verb + "'";
    }
    return {};
}

}  // namespace

ParsedScript ParseScript(const std::string& text) {
    ParsedScript result;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        // A '#' starts a comment anywhere in the line, even inside a word.
        if (const auto hash = raw.find('#'); hash != std::string::npos)
            raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand command;
        command.Line = lineNumber;
        // Blank and comment-only lines give no command but have been counted, so error numbers
        // match the file.
        if (!(words >> command.Verb))
            continue;
        // Words split at whitespace and there is no quoting, so one argument cannot contain a
        // space.
        for (std::string word; words >> word;)
            command.Args.push_back(word);
        if (std::string error = ParseCommand(command, false); !error.empty()) {
            // Commands from earlier lines stay in the result, so a caller must look at Error
            // before using them.
            result.Error = Fail(lineNumber, error);
            return result;
        }
        result.Commands.push_back(std::move(command));
    }
    return result;
}

ParsedScript ReadScript(const std::string& path) {
    ParsedScript result;
    std::string error;
    const auto text = Storage::ReadAllText(path, &error, FileLimits::Script);
    if (!text) {
        result.Error = "script:0: cannot read " + path + ": " + error;
        return result;
    }
    return ParseScript(*text);
}
