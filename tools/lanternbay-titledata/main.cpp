#include <iostream>
#include <string>
#include <vector>

#include "lanternbay-titledata/TitleDataTool.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    // The game's own log lines (the title data applied) are not this tool's output; its errors still show.
    Log::SetConsoleLevel(Log::Level::Error);
    return RunTitleDataTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
