#pragma once

#include "data/datamodule.h"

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

    void SpeedBSaveTextClick();
    void SpeedBSavePDFClick();

    QLabel *PanelInfos = nullptr;
    QToolButton *SpeedBSaveText = nullptr;
    QToolButton *SpeedBSavePDF = nullptr;
    QPlainTextEdit *MemoNotes = nullptr;
    QPushButton *ButtonFermer = nullptr;

private:
    TInfoKind m_kind = TInfoKind::Arme;
};
