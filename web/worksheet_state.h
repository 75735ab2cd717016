// What the page may ask of the running worksheet: the entries it has
// accepted, so that they outlive a reload and go into the site log, and
// whether it rests where keys of the page's own can be typed.
#pragma once

struct Worksheet;

// The worksheet the page's questions are about, for as long as it runs.
void serve_worksheet(Worksheet* ws);
