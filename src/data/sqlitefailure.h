#pragma once

#include <QString>

// What a SQLite failure means for the user, in French, from its result code (primary or
// extended), with SQLite's own English text after it: "le disque est plein (SQLite : database or
// disk is full)". Lower case, to follow "… : " in a message. A code of 0 (a failure that is not
// SQLite's) gives the detail unchanged.
QString SqliteFailureText(int code, const QString &detail);
