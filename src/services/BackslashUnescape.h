#pragma once
// Undoes backslash escapes in a text: \uXXXX (with surrogate pairs) and \xXX become UTF-8,
// \n \t \r \f \v \a \b \e \0 their control characters, any other escaped character stands
// for itself. The configuration service sends its body escaped.
#include <string>
#include <string_view>

std::string UnescapeBackslashes(std::string_view text);
