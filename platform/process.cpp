#include "platform/process.h"

std::vector<std::string> SplitCommandLine(const char* command_line) {
    std::vector<std::string> words;
    if (!command_line) return words;
    std::string word;
    bool in_word = false, quoted = false;
    for (const char* c = command_line; *c; ++c) {
        if (*c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if ((*c == ' ' || *c == '\t') && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += *c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}
