#pragma once

#include <QString>

class TStringGrid;

// One-page PDF record sheets. The five record sheets read their record through
// DataModule1->SQLQuery1. Each routine builds the whole document, then saves it to `fileName`;
// a failed save shows the save error and gives false. A missing font throws std::runtime_error
// (French message) before any file is written.

bool PdfArme(qint32 key, const QString &fileName);
bool PdfMunition(qint32 key, const QString &fileName);
bool PdfOptique(qint32 key, const QString &fileName);
bool PdfStand(qint32 key, const QString &fileName);
bool PdfEpreuve(qint32 key, const QString &fileName);
bool PdfTexte(const QString &title, const QString &text, const QString &fileName);
// grid: the main window's statistics grid, 4 columns x 6 rows, no title row; cells printed as shown.
bool PdfStatistiques(const QString &title, const QString &subtitle, const QString &fileName, const TStringGrid *grid);
