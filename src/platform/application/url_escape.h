#pragma once
// Escaping text for a URL: the text's UTF-8 bytes, each byte outside the unreserved set
// A-Z a-z 0-9 - _ . ~ written as % and two uppercase hex digits. A space becomes "%20" (not
// "+"), which reads the same in a query, a path and a mailto: subject or body.

#include <string>
#include <string_view>

namespace application {

std::string EscapeURL(std::string_view text);

}  // namespace application
