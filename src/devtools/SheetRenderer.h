#pragma once

#include <string>

// The image and outline modes of the command line. Each renders with the shared GPU renderer
// and writes its PNG to the path as given, or prints its text; nothing is reported when a
// file cannot be made.
namespace SheetRenderer {

// --sheet KIND PATH: the contact sheet of the kind word (the six views for a word that is
// no kind).
void run(const std::string& kind, const std::string& path);

// --icon PATH: the application icon, 1024 pixels square.
void icon(const std::string& path);

// --outline: the cat's silhouette as one line of text on standard output.
void printOutline();

}  // namespace SheetRenderer
