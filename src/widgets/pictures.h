#pragma once

#include <QIcon>

// A picture of the program's set (resources/icons/<name>.svg, compiled in), for tool buttons,
// menus and windows: "arme-ajouter", "export-pdf", "tavelrix"...
QIcon Picture(const char *name);
