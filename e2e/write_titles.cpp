// Writes the window captions the real-window scripts look windows up by, as shell assignments,
// from the headers the windows take them from: a caption changed in the code reaches the scripts
// with the next build instead of leaving them looking for the old one.
//
//   write_titles OUTPUT      (e2e_titles.sh in the build folder, sourced through e2e_lib.sh)
#include "drill/windows/drill_titles.h"
#include "edit/windows/edit_titles.h"
#include "jump/windows/jump_titles.h"

#include <cstdio>
#include <string>

namespace {

// NAME='value': inside single quotes only a single quote itself needs care.
std::string assignment(const char* name, const char* value)
{
    std::string line = std::string(name) + "='";
    for (const char* c = value; *c; ++c)
        line += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
    return line + "'\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_titles OUTPUT\n");
        return 2;
    }
    const std::string text = "# Written by the build from src/*/windows/*_titles.h; edits here are lost.\n"
        + assignment("TITLE_LOGIN", kuru::drill::titles::Login)
        + assignment("TITLE_SELECT", kuru::drill::titles::SetSelection)
        + assignment("TITLE_RESULT", kuru::drill::titles::Result)
        + assignment("TITLE_GAME_SELECT", kuru::jump::titles::SetSelection)
        + assignment("TITLE_EDITOR", kuru::edit::titles::Editor)
        + assignment("TITLE_IMPORT_PREVIEW", kuru::edit::titles::ImportPreview);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
