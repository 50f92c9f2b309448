#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The interface writes its parameters in one file, so what a host sees of an edit (a gesture or
// none) is decided there. This reads the interface's sources and fails on a write anywhere else.
namespace
{
namespace fs = std::filesystem;

const fs::path sourceRoot { KLANGMOR_SOURCE_DIR };
const fs::path writesFile = fs::path ("toolkit") / "widgets" / "ParameterWrites.cpp";

// The text with its comments blanked out (line breaks kept), so that a comment explaining a
// write is not taken for one.
std::string withoutComments (const std::string& text)
{
    std::string out = text;
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
    {
        if (out[i] == '"' || out[i] == '\'')
        {
            const char quote = out[i];
            for (++i; i < out.size() && out[i] != quote && out[i] != '\n'; ++i)
                if (out[i] == '\\')
                    ++i;
        }
        else if (out[i] == '/' && out[i + 1] == '/')
        {
            for (; i < out.size() && out[i] != '\n'; ++i)
                out[i] = ' ';
        }
        else if (out[i] == '/' && out[i + 1] == '*')
        {
            for (; i + 1 < out.size() && ! (out[i] == '*' && out[i + 1] == '/'); ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            if (i + 1 < out.size())
                out[i] = out[i + 1] = ' ';
        }
    }
    return out;
}

bool isIdentifierChar (char c) { return std::isalnum ((unsigned char) c) || c == '_'; }

// The lines (from 1) that write a parameter: a gesture or a host-notifying set on anything, or a
// setValue through an object with one argument, which is the parameter's plain set (a slider's
// own value is set with its notification argument, or by the slider itself).
std::vector<int> parameterWriteLines (const std::string& source)
{
    const auto code = withoutComments (source);
    std::vector<int> lines;
    auto lineOf = [&] (std::size_t at) { return 1 + (int) std::count (code.begin(), code.begin() + (long) at, '\n'); };

    for (const char* name : { "setValueNotifyingHost", "beginChangeGesture", "endChangeGesture", "setValue" })
    {
        const std::string word (name);
        for (auto at = code.find (word); at != std::string::npos; at = code.find (word, at + 1))
        {
            const auto end = at + word.size();
            if ((at > 0 && isIdentifierChar (code[at - 1])) || (end < code.size() && isIdentifierChar (code[end])))
                continue;
            if (word == "setValue")
            {
                auto before = at;
                while (before > 0 && std::isspace ((unsigned char) code[before - 1]))
                    --before;
                const bool throughObject = (before >= 1 && code[before - 1] == '.')
                                        || (before >= 2 && code.compare (before - 2, 2, "->") == 0);
                auto open = code.find_first_not_of (" \t\n", end);
                if (! throughObject || open == std::string::npos || code[open] != '(')
                    continue;
                int depth = 0, commas = 0;
                for (auto i = open; i < code.size(); ++i)
                {
                    if (code[i] == '(' || code[i] == '{' || code[i] == '[')
                        ++depth;
                    else if (code[i] == ')' || code[i] == '}' || code[i] == ']')
                    {
                        if (--depth == 0)
                            break;
                    }
                    else if (code[i] == ',' && depth == 1)
                        ++commas;
                }
                if (commas > 0)
                    continue;
            }
            lines.push_back (lineOf (at));
        }
    }
    return lines;
}

std::string readFile (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST (ParameterWrites, TheRuleFindsWritesAndOnlyWrites)
{
    struct Case
    {
        const char* code;
        bool write;
    };
    const Case cases[] = {
        { "parameter->setValueNotifyingHost (0.5f);", true },
        { "noiseType.beginChangeGesture();", true },
        { "p->endChangeGesture ();", true },
        { "parameter->setValue (0.5f);", true },
        { "box.getParameter()\n    ->setValue (v);", true },
        { "setValue (v, juce::sendNotificationSync);", false },
        { "slider.setValue (value, juce::dontSendNotification);", false },
        { "knob.setValue (juce::jlimit (0.0, 1.0, v), juce::dontSendNotification);", false },
        { "// set with setValueNotifyingHost, inside a gesture", false },
        { "/* parameter->setValue (v); */ int x = 0;", false },
        { "label.setText (\"// not a comment\", n); p.beginChangeGesture();", true },
        { "if (c == '\"') p->setValue (v);", true },
        { "ParameterWrites::writeOnce (parameter, 1.0f);", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (! parameterWriteLines (c.code).empty(), c.write) << c.code;
}

TEST (ParameterWrites, TheInterfaceWritesParametersInOnePlace)
{
    int filesRead = 0;
    bool writesFileWrites = false;
    for (const char* folder : { "toolkit", "editor", "news" })
        for (const auto& entry : fs::recursive_directory_iterator (sourceRoot / folder))
        {
            const auto extension = entry.path().extension();
            if (! entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            ++filesRead;
            const auto lines = parameterWriteLines (readFile (entry.path()));
            const auto relative = entry.path().lexically_relative (sourceRoot);
            if (relative == writesFile)
            {
                writesFileWrites = ! lines.empty();
                continue;
            }
            for (int line : lines)
                ADD_FAILURE() << relative.string() << ":" << line
                              << " writes a parameter: go through ParameterWrites instead";
        }

    // The scan saw the interface's sources, and it does see the writes that are allowed.
    EXPECT_GT (filesRead, 50);
    EXPECT_TRUE (writesFileWrites);
}
