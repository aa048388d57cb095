#pragma once

#include <QString>
#include <QStringList>

// The two TrueType faces a report embeds. The layouts of every report but the ballistic table
// count on a monospaced face of about 1.8 mm per character at 9 points.
enum class TPdfFontSet {
    Monospace, // "Consolas" (consola.ttf, consolab.ttf); stand-in Anonymous Pro
    Sans       // "Arial" (arial.ttf, arialbd.ttf); stand-in Liberation Sans
};

struct TPdfFontFiles {
    QString Regular; // full paths
    QString Bold;
};

// The folder the reports take their fonts from; empty means the usual font folders.
void SetPdfFontFolder(const QString &folder);
QString PdfFontFolder();

// Folders searched (with their subfolders) when no font folder is set.
QStringList DefaultPdfFontFolders();

// Finds the regular and bold files of a set: in `folder` (and below) when it is not empty,
// otherwise in the usual folders. Both files always come from the same family. Throws
// std::runtime_error with a French message when no complete pair is found.
TPdfFontFiles FindPdfFonts(TPdfFontSet set, const QString &folder = PdfFontFolder());
