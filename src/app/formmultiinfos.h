#pragma once

#include "data/datamodule.h"
#include "reports/pdfsheets.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The information viewer: aligned text about one record, saved as text or PDF.
class TFormMultiInfos : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMultiInfos(QWidget *parent = nullptr);

    void SetKind(TInfoKind kind) { m_kind = kind; }
    void SetTitle(const QString &title);
    void SetLines(const QStringList &lines);
    void SetSizeNotes(int size);
    // Pictures printed after the text in the PDF export (a session's target pictures).
    void SetPictures(const std::vector<TPdfPicture> &pictures) { m_pictures = pictures; }
    const std::vector<TPdfPicture> &Pictures() const { return m_pictures; }

    void SpeedBSaveTextClick();
    void SpeedBSavePDFClick();

    QLabel *PanelInfos = nullptr;
    QToolButton *SpeedBSaveText = nullptr;
    QToolButton *SpeedBSavePDF = nullptr;
    QPlainTextEdit *MemoNotes = nullptr;
    QPushButton *ButtonFermer = nullptr;

private:
    TInfoKind m_kind = TInfoKind::Arme;
    std::vector<TPdfPicture> m_pictures;
};
