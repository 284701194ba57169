#pragma once

#include <string>

#include "platform/ImageRef.h"

// The image and outline modes of the command line. Each renders with the shared GPU renderer
// and writes its PNG to the path as given, or prints its text; nothing is reported when a
// file cannot be made.
namespace SheetRenderer {

// --sheet KIND PATH: the contact sheet of the kind word (the six views for a word that is
// no kind), drawn in a GUI application of its own on the offscreen platform for the labels.
void run(const std::string& kind, const std::string& path);

// --icon PATH: the application icon.
void icon(const std::string& path);

// The icon: 1024 pixels square, a ginger cat's face in a rounded dark-violet square with
// transparent corners; the square alone when no portrait can be drawn. Needs no application.
ImageRef iconImage();

// --outline: the cat's silhouette as one line of text on standard output.
void printOutline();

}  // namespace SheetRenderer
