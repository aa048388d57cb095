#pragma once

#include <QFont>

// The monospaced font of the notes and information texts at `pointSize`: Consolas where it
// exists, else a font of nearly its width per character, else the system's fixed font.
QFont MonospaceFont(int pointSize);
