#include "tests/fakes/resource_texts.h"

#include <fstream>
#include <sstream>

#include "common/base/text.h"

namespace qarv::test {
namespace {

class ScriptReader {
public:
    void ReadFile(const std::string& path) {
        std::ifstream file(QARV_SOURCE_DIR "/" + path);
        for (std::string line; std::getline(file, line);) ReadLine(line);
    }

    std::map<int, std::string> texts;

private:
    void ReadLine(const std::string& line) {
        std::string first, second, third;
        std::istringstream(line) >> first >> second >> third;
        if (first == "#include" && second.starts_with('"')) {
            ReadFile(ReplaceAll(second, "\"", ""));
        } else if (first == "#define") {
            ids_[second] = IdOf(third);
        } else if (first == "STRINGTABLE" || first == "END") {
            isInTable_ = first != "END";
        } else if (isInTable_ && second.starts_with('"')) {
            const std::size_t start = line.find('"') + 1;
            texts[IdOf(ReplaceAll(first, ",", ""))] = Unescaped(line.substr(start, line.rfind('"') - start));
        }
    }

    int IdOf(const std::string& word) {
        return ids_.contains(word) ? ids_[word] : static_cast<int>(std::strtol(word.c_str(), nullptr, 0));
    }

    static std::string Unescaped(std::string_view quoted) {
        std::string text;
        for (std::size_t at = 0; at < quoted.size(); ++at) {
            const bool isEscape = quoted[at] == '\\';
            if (isEscape || quoted[at] == '"') ++at;
            const std::size_t control = isEscape ? std::string_view("nrt").find(quoted.at(at)) : quoted.npos;
            text += control == quoted.npos ? quoted.at(at) : "\n\r\t"[control];
        }
        return text;
    }

    std::map<std::string, int> ids_;
    bool isInTable_ = false;
};

}  // namespace

std::map<int, std::string> ReadResourceTexts(const std::string& script) {
    ScriptReader reader;
    reader.ReadFile(script);
    return reader.texts;
}

}  // namespace qarv::test
