// Text for the HTML report.
#pragma once

#include <string>
#include <string_view>

// Text from the input as HTML text or an attribute's value: its control
// characters written visibly as everywhere else, then & < > " ' as
// character references.
std::string html_text(std::string_view text);
// The same for the text of an element, with each line break of the text a
// <br>: a note written over two lines shows two.
std::string html_lines(std::string_view text);
