#pragma once

#include <QString>

#include <vector>

class TStringGrid;

// One-page PDF record sheets. The five record sheets read their record through
// DataModule1->SQLQuery1. Each routine builds the whole document, then saves it to `fileName`;
// a failed save shows the save error and gives false. A missing font throws std::runtime_error
// (French message) before any file is written.

// `photoFolder`: the weapons' photo folder, where the weapon's photo is looked up.
bool PdfArme(qint32 key, const QString &fileName, const QString &photoFolder = {});
bool PdfMunition(qint32 key, const QString &fileName);
bool PdfOptique(qint32 key, const QString &fileName);
bool PdfStand(qint32 key, const QString &fileName);
bool PdfEpreuve(qint32 key, const QString &fileName);
// A picture for a report: its full path (empty when the stored name is missing or leads outside
// its folder) and its caption.
struct TPdfPicture {
    QString Path;
    QString Caption;
};
// The text sheet; `pictures`, when there are any, follow as thumbnails with their captions, six
// to a page, from the second page on ("Photos de cible"). A picture that cannot be read prints
// its caption in an empty frame with "Photo introuvable".
bool PdfTexte(const QString &title, const QString &text, const QString &fileName,
              const std::vector<TPdfPicture> &pictures = {});
// grid: the main window's statistics grid, 4 columns x 6 rows, no title row; cells printed as shown.
bool PdfStatistiques(const QString &title, const QString &subtitle, const QString &fileName, const TStringGrid *grid);
