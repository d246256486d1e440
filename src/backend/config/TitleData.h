#pragma once

#include <map>
#include <string>

/// A title-data reply as the service sends it: key to text, most texts being JSON documents.
using TitleData = std::map<std::string, std::string>;
