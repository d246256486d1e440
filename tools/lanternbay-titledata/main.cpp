#include <iostream>
#include <string>
#include <vector>

#include "lanternbay-titledata/TitleDataTool.h"

int main(int argc, char** argv) {
    return RunTitleDataTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
