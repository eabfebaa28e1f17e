/*
 * Reads the JSON text of a sprite sheet into recipes: a name, a border and a list of paint steps
 * for a Painter to run later. ReadSpriteSheet parses the text, builds a Reader from the shared
 * colours and shapes, then has ReadSprite turn the entries into recipes through the Reader's Step,
 * Shape and Colour. Mistakes travel as SheetError up to ReadSpriteSheet, which turns them into
 * lines of Problems: one in the shared part ends the reading, one in a picture empties that
 * picture. The finished steps hold their shapes and colours by value, so they can outlive the JSON
 * they came from.
 */
#include "engine/render/sprite_sheet.h"

#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/render/atlas_cache.h"

namespace render {
namespace {

using json = nlohmann::json;

// A mistake in the sheet, caught for the picture it is in.
struct SheetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Marked noreturn so that functions with a result, such as Colour and Shape, can end in a call to
// it.
[[noreturn]] void Fail(const std::string& message) {
    throw SheetError(message);
}

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which bytes above 127 are where char is signed.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

float Number(const json& value, const std::string& what) {
    if (!value.is_number())
        Fail(what + " must be a number");
    const double v = value.get<double>();
    // Checked while still a double, so the narrowing to float below stays in range. The sign is
    // free here; callers that need more go through Positive or Count.
    if (!std::isfinite(v) || std::abs(v) > 1e6)
        Fail(what + " is out of range");
    return static_cast<float>(v);
}

std::vector<float> Numbers(const json& value, std::size_t count, const std::string& what) {
    if (!value.is_array() || value.size() != count)
        Fail(what + " takes " + std::to_string(count) + " numbers");
    std::vector<float> out;
    for (const json& v : value)
        out.push_back(Number(v, what));
    return out;
}

int Count(float value, int least, int most, const std::string& what) {
    // The range is tested before the cast, which would be undefined for a value that does not fit
    // an int. For a star's tips (2 to 64), 5.0 passes while 5.5 and 65 are refused.
    if (value != std::floor(value) || value < static_cast<float>(least) ||
        value > static_cast<float>(most)) {
        Fail(what + " must be a whole number from " + std::to_string(least) + " to " +
             std::to_string(most));
    }
    return static_cast<int>(value);
}

float Positive(float value, const std::string& what) {
    // Written as a negation so that NaN would fail too. Ellipse and Glow divide by the values
    // checked here.
    if (!(value > 0))
        Fail(what + " must be above 0");
    return value;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

// Reads "#RRGGBB" or "#RRGGBBAA" in either letter case, alpha being 1 when left out. On failure it
// returns false and leaves `out` as it was.
bool ParseHexColour(std::string_view text, Color& out) {
    if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9))
        return false;
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 1; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // i runs over 1, 3, 5 and perhaps 7, so i / 2 gives channels 0 to 3. "#FF8000" becomes 1,
        // 128 / 255 (about 0.5) and 0.
        channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

namespace {

// Reads the colours, shapes and paint steps of one sheet.
class Reader {
public:
    Reader(const json& colours, const json& shapes) : sheetShapes_(shapes) {
        // Null stands for an absent section and is accepted.
        if (!colours.is_null() && !colours.is_object())
            Fail("\"colours\" must be an object");
        if (!shapes.is_null() && !shapes.is_object())
            Fail("\"shapes\" must be an object");
        if (colours.is_object()) {
            for (auto it = colours.begin(); it != colours.end(); ++it) {
                const json& value = it.value();
                // The palette is still being filled at this point, so a name would resolve or not
                // depending on which key happens to come first.
                if (value.is_string() && !value.get_ref<const std::string&>().starts_with('#'))
                    Fail("colour '" + it.key() + "' must be written out, not named");
                try {
                    palette_[it.key()] = Colour(it.value());
                } catch (const SheetError& error) {
                    // Thrown again with the colour's name in front. It leaves the constructor, so
                    // one bad colour stops the whole sheet, even if no picture uses it.
                    Fail("colour '" + it.key() + "': " + error.what());
                }
            }
        }
    }

    Color Colour(const json& value) const {
        if (value.is_string()) {
            const std::string& text = value.get_ref<const std::string&>();
            if (!text.starts_with('#')) {
                // Names are matched exactly, letter case included, unlike picture names.
                const auto found = palette_.find(text);
                if (found == palette_.end())
                    Fail("no colour named '" + text + "'");
                return found->second;
            }
            Color colour;
            if (!ParseHexColour(text, colour))
                Fail("colour '" + text + "' is not #RRGGBB or #RRGGBBAA");
            return colour;
        }
        if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
            float channels[4] = {0, 0, 0, 1};
            for (std::size_t i = 0; i < value.size(); ++i) {
                channels[i] = Number(value[i], "a colour channel");
                if (channels[i] < 0 || channels[i] > 1)
                    Fail("colour channels run from 0 to 1");
            }
            return {channels[0], channels[1], channels[2], channels[3]};
        }
        Fail("a colour is \"#RRGGBB\", \"#RRGGBBAA\", a colour's name or [r, g, b(, a)]");
    }

    // The shape `node` describes; `local` holds the picture's own named shapes.
    Sdf Shape(const json& node, const json& local, int depth = 0) const {
        using namespace shapes;
        // The depth grows by one for a nested shape and for a step through a name, so a shape that
        // refers to itself, directly or through others, ends here with a message instead of
        // exhausting the stack.
        if (depth > 32)
            Fail("shapes are nested too deep (does a named shape use itself?)");
        if (!node.is_object() || node.empty())
            Fail("a shape must be an object naming its kind");
        // The node is const, and looking up a missing key with [] is undefined there, so a key is
        // tested with this before it is read.
        auto has = [&](const char* key) { return node.contains(key); };
        // Refuses keys that do not belong to the kind. A node with both "circle" and "box" is thus
        // an error, rather than a circle with the box silently dropped.
        auto only = [&](std::initializer_list<const char*> keys) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                bool known = false;
                for (const char* key : keys)
                    known = known || it.key() == key;
                if (!known)
                    Fail("unexpected \"" + it.key() + "\" in a shape");
            }
        };
        auto list = [&](const char* kind) {
            const json& items = node[kind];
            if (!items.is_array() || items.empty())
                Fail(std::string("\"") + kind + "\" takes a list of shapes");
            std::vector<Sdf> out;
            for (const json& item : items)
                out.push_back(Shape(item, local, depth + 1));
            return out;
        };
        if (has("circle")) {
            only({"circle"});
            const auto v = Numbers(node["circle"], 3, "\"circle\"");
            return Circle({v[0], v[1]}, v[2]);
        }
        if (has("ellipse")) {
            only({"ellipse"});
            const auto v = Numbers(node["ellipse"], 4, "\"ellipse\"");
            return Ellipse({v[0], v[1]}, {Positive(v[2], "an ellipse's radius"),
                                          Positive(v[3], "an ellipse's radius")});
        }
        if (has("box")) {
            only({"box"});
            const json& value = node["box"];
            // Whatever is not a list of five is checked as four, and the label adds the longer
            // form to the error message.
            const auto v = Numbers(value, value.is_array() && value.size() == 5 ? 5 : 4,
                                   "\"box\" (or 5 with a corner radius)");
            return Box({v[0], v[1]}, {v[2], v[3]}, v.size() == 5 ? v[4] : 0.0f);
        }
        if (has("segment")) {
            only({"segment"});
            const auto v = Numbers(node["segment"], 5, "\"segment\"");
            // Segment divides by the squared length, which would be zero here.
            if (v[0] == v[2] && v[1] == v[3])
                Fail("a segment's ends must differ");
            return Segment({v[0], v[1]}, {v[2], v[3]}, v[4]);
        }
        if (has("polygon")) {
            only({"polygon"});
            const json& corners = node["polygon"];
            if (!corners.is_array() || corners.size() < 3)
                Fail("\"polygon\" takes three points or more");
            std::vector<Vector2> points;
            for (const json& corner : corners) {
                const auto v = Numbers(corner, 2, "a polygon's point");
                points.emplace_back(v[0], v[1]);
            }
            // The modulo also compares the last point with the first: the polygon closes by
            // itself, and repeating the first point at the end is refused. A zero-length edge
            // would make Polygon divide by zero.
            for (std::size_t i = 0; i < points.size(); ++i) {
                if (points[i] == points[(i + 1) % points.size()])
                    Fail("a polygon's neighbouring points must differ");
            }
            return Polygon(std::move(points));
        }
        if (has("star")) {
            only({"star"});
            const auto v = Numbers(node["star"], 5, "\"star\"");
            return Star({v[0], v[1]}, v[2], v[3], Count(v[4], 2, 64, "a star's tips"));
        }
        if (has("gear")) {
            only({"gear"});
            const auto v = Numbers(node["gear"], 5, "\"gear\"");
            return Gear({v[0], v[1]}, v[2], v[3], Count(v[4], 1, 64, "a gear's teeth"));
        }
        if (has("heart")) {
            only({"heart"});
            const auto v = Numbers(node["heart"], 3, "\"heart\"");
            return Heart({v[0], v[1]}, Positive(v[2], "a heart's scale"));
        }
        if (has("above")) {
            only({"above"});
            return HalfPlaneY(Number(node["above"], "\"above\""));
        }
        if (has("below")) {
            only({"below"});
            return HalfPlaneY(Number(node["below"], "\"below\""), true);
        }
        if (has("union") || has("intersect") || has("subtract")) {
            const char* kind = has("union") ? "union" : has("intersect") ? "intersect" : "subtract";
            only({kind});
            std::vector<Sdf> parts = list(kind);
            // Folds the list from left to right, starting with its first shape. [A, B, C] under
            // "subtract" is (A - B) - C, so the first is what gets cut; a list of one is that
            // shape unchanged. The first letter of the kind is enough to tell the three apart.
            Sdf out = parts[0];
            for (std::size_t i = 1; i < parts.size(); ++i) {
                out = kind[0] == 'u'   ? Union(out, parts[i])
                      : kind[0] == 'i' ? Intersect(out, parts[i])
                                       : Subtract(out, parts[i]);
            }
            return out;
        }
        if (has("outline")) {
            only({"outline", "width"});
            if (!has("width"))
                Fail("\"outline\" needs a \"width\"");
            return Outline(Shape(node["outline"], local, depth + 1),
                           Positive(Number(node["width"], "\"width\""), "an outline's width"));
        }
        if (has("shift")) {
            only({"shift", "by"});
            if (!has("by"))
                Fail("\"shift\" needs \"by\"");
            const auto v = Numbers(node["by"], 2, "\"by\"");
            // The inner shape is read in its own coordinates and moved afterwards, so shifts
            // inside one another add up.
            return Shift(Shape(node["shift"], local, depth + 1), {v[0], v[1]});
        }
        if (has("shape")) {
            only({"shape"});
            if (!node["shape"].is_string())
                Fail("\"shape\" takes a shape's name");
            const std::string& name = node["shape"].get_ref<const std::string&>();
            // The picture's own shapes come first and hide a shared one of the same name. A local
            // shape that uses its own name therefore finds itself, not the shared shape, and runs
            // into the depth limit.
            if (local.is_object() && local.contains(name))
                return Shape(local[name], local, depth + 1);
            // A null `local` is passed on, so names inside a shared shape are looked up among the
            // shared shapes alone and it means the same in whichever picture uses it.
            if (sheetShapes_.is_object() && sheetShapes_.contains(name))
                return Shape(sheetShapes_[name], json(), depth + 1);
            Fail("no shape named '" + name + "'");
        }
        // There is a first key to name, as empty nodes were refused at the top.
        Fail("unknown shape kind \"" + node.begin().key() + "\"");
    }

    // Checks and reads the whole step now and returns a closure that just paints, so mistakes show
    // up while the sheet is read, with the step's number, and not during painting.
    std::function<void(Painter&)> Step(const json& step, const json& local) const {
        if (!step.is_object())
            Fail("a paint step must be an object");
        for (auto it = step.begin(); it != step.end(); ++it) {
            const std::string& key = it.key();
            if (key != "fill" && key != "glow" && key != "colour" && key != "power")
                Fail("unexpected \"" + key + "\" in a paint step");
        }
        if (!step.contains("colour"))
            Fail("a paint step needs a \"colour\"");
        const Color colour = Colour(step["colour"]);
        // Equal answers mean both keys or neither, and both cases are mistakes.
        if (step.contains("fill") == step.contains("glow"))
            Fail("a paint step is either \"fill\" or \"glow\"");
        if (step.contains("fill")) {
            if (step.contains("power"))
                Fail("\"power\" belongs to \"glow\"");
            Sdf shape = Shape(step["fill"], local);
            return [shape = std::move(shape), colour](Painter& p) { p.Fill(shape, colour); };
        }
        const auto v = Numbers(step["glow"], 3, "\"glow\"");
        const float radius = Positive(v[2], "a glow's radius");
        // Left out, the power is 1, a straight fall-off from the centre to the radius.
        const float power = step.contains("power") ? Number(step["power"], "\"power\"") : 1.0f;
        return [=](Painter& p) { p.Glow({v[0], v[1]}, radius, colour, power); };
    }

private:
    // A reference, not a copy: the JSON given to the constructor has to outlive the reader.
    const json& sheetShapes_;
    std::map<std::string, Color> palette_;
};

// One entry of "sprites"; throws for the first mistake in it.
void ReadSprite(const Reader& reader, const json& entry, SpriteRecipe& out) {
    if (!entry.is_object())
        Fail("a picture must be an object");
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (key != "name" && key != "border" && key != "shapes" && key != "paint")
            Fail("unexpected \"" + key + "\"");
    }
    // One branch is a temporary, so the result is a copy of the entry's shapes or a null; binding
    // it to the reference keeps it alive until the function returns.
    const json& local = entry.contains("shapes") ? entry["shapes"] : json();
    if (!local.is_null() && !local.is_object())
        Fail("\"shapes\" must be an object");
    if (entry.contains("border")) {
        out.Border = Number(entry["border"], "\"border\"");
        if (out.Border < 0 || out.Border > 64)
            Fail("\"border\" runs from 0 to 64 pixels");
    }
    if (!entry.contains("paint") || !entry["paint"].is_array() || entry["paint"].empty())
        Fail("\"paint\" must list the picture's paint steps");
    // Collected aside and handed over at the end, so a failing step does not leave half a picture
    // in `out`.
    std::vector<std::function<void(Painter&)>> steps;
    // Counts from 1 for the messages, whereas pictures are numbered from 0.
    int number = 1;
    for (const json& step : entry["paint"]) {
        try {
            steps.push_back(reader.Step(step, local));
        } catch (const SheetError& error) {
            Fail("paint step " + std::to_string(number) + ": " + error.what());
        }
        ++number;
    }
    out.Steps = std::move(steps);
}

}  // namespace

SpriteSheet ReadSpriteSheet(std::string_view text, int capacity) {
    SpriteSheet sheet;
    // The last argument turns parse exceptions off; broken text comes back as a discarded value
    // instead.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        sheet.Problems.push_back("the sprite sheet is not valid JSON");
        return sheet;
    }
    if (!root.is_object() || !root.contains("sprites") || !root["sprites"].is_array()) {
        sheet.Problems.push_back("the sprite sheet needs a \"sprites\" list");
        return sheet;
    }
    // Stands in for a missing section. It is declared before the reader, which keeps a reference
    // to the shapes, and so is destroyed after it.
    const json none;
    const json& colours = root.contains("colours") ? root["colours"] : none;
    const json& shapes = root.contains("shapes") ? root["shapes"] : none;
    std::unique_ptr<Reader> reader;
    try {
        reader = std::make_unique<Reader>(colours, shapes);
    } catch (const SheetError& error) {
        sheet.Problems.push_back(std::string("the sprite sheet: ") + error.what());
        return sheet;
    }
    const json& sprites = root["sprites"];
    // Too many pictures is reported but does not stop the reading; the loop below takes the first
    // `capacity` of them.
    if (static_cast<int>(sprites.size()) > capacity) {
        sheet.Problems.push_back("the sprite sheet names " + std::to_string(sprites.size()) +
                                 " pictures; the atlas holds " + std::to_string(capacity) +
                                 ", the rest are left out");
    }
    for (std::size_t i = 0; i < sprites.size() && static_cast<int>(i) < capacity; ++i) {
        const json& entry = sprites[i];
        SpriteRecipe recipe;
        std::string label = "picture " + std::to_string(i);
        if (entry.is_object() && entry.contains("name") && entry["name"].is_string() &&
            !entry["name"].get_ref<const std::string&>().empty()) {
            recipe.Name = Lower(entry["name"].get_ref<const std::string&>());
            label += " '" + recipe.Name + "'";
            // Names are compared in lower case, so "Coin" and "coin" clash. The later picture is
            // reported and still kept, and the break limits it to one message however many share
            // the name.
            for (const SpriteRecipe& earlier : sheet.Sprites) {
                if (earlier.Name == recipe.Name) {
                    sheet.Problems.push_back(label + ": the name is taken by an earlier picture");
                    break;
                }
            }
        } else {
            // A missing name does not stop the picture from being read, so its other mistakes can
            // be reported in the same run.
            sheet.Problems.push_back(label + ": needs a \"name\"");
        }
        try {
            ReadSprite(*reader, entry, recipe);
        } catch (const SheetError& error) {
            sheet.Problems.push_back(label + ": " + error.what() + "; left empty");
            // The picture stays in the list without paint steps. Dropping it would renumber those
            // after it: with a mistake in picture 3, picture 4 must still be number 4.
            recipe.Steps.clear();
        }
        sheet.Sprites.push_back(std::move(recipe));
    }
    return sheet;
}

// Part of the key of the cached sprite atlas (atlas_cache.h).
const char* SpriteSheetCompiled() {
    // Changes when this file is compiled again, so an atlas cached under the earlier key is not
    // taken for one read by the new code.
    return __DATE__ " " __TIME__;
}

}  // namespace render
