#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>

#include "tools/photoresize.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

// The picture control of the photo viewer: fitted (centred, reduced proportionally only when it
// does not fit) or drawn at its own size from the top-left corner.
class TImageShow : public QWidget
{
    Q_OBJECT
public:
    explicit TImageShow(QWidget *parent = nullptr);

    const QImage &Picture() const { return m_picture; }
    void SetPicture(const QImage &picture);
    bool Fitted() const { return m_fitted; }
    void SetFitted(bool fitted);
    // Where the picture is drawn, in the control's coordinates (empty without a picture).
    QRect PictureRect() const;

signals:
    void MouseDown(QMouseEvent *event);
    void MouseMove(QMouseEvent *event);
    void MouseUp(QMouseEvent *event);
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    bool m_fitted = true;
};

// Modal photo viewer. The caller sets the caption, LabelTitle, LabeSubTitle, PanelFileInfo and
// CheminPhoto, loads the picture, shows the window and frees it.
class TFormPhoto : public QDialog
{
    Q_OBJECT
public:
    // Size of the picture control in fitted mode: the scroll box's client area.
    static constexpr int kFitWidth = 796;
    static constexpr int kFitHeight = 594;

    explicit TFormPhoto(QWidget *parent = nullptr);

    // Full path of the shown picture, used by the resizing.
    QString CheminPhoto;

    // Loads the picture into ImageShow, turned as its orientation says; the viewer stays empty
    // when it cannot be read. A picture read scaled down adds " (réduite pour l'affichage)" to
    // PanelFileInfo, which the caller has set before.
    TPictureRead LoadFromFile(const QString &path);

    void FormShow();
    void CheckBoxFullSizeClick();
    void ImageShowDblClick();
    void ImageShowMouseDown(QMouseEvent *event);
    void ImageShowMouseMove(QMouseEvent *event);
    void ImageShowMouseUp(QMouseEvent *event);
    void ButtonRedimClick();
    // Fitted or real size, as the check box says.
    void ApplyDisplayMode();

    QFrame *PanelTitle = nullptr;
    QLabel *LabelTitle = nullptr;
    QLabel *LabeSubTitle = nullptr;
    QScrollArea *ScrollBoxImage = nullptr;
    TImageShow *ImageShow = nullptr;
    QLabel *PanelFileInfo = nullptr;
    QCheckBox *CheckBoxFullSize = nullptr;
    QPushButton *ButtonRedim = nullptr;
    QPushButton *ButtonClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_dragging = false;
    QPoint m_dragStart;
    int m_startH = 0;
    int m_startV = 0;
};

// The message shown when a photo cannot be loaded, followed by the reader's explanation.
QString PhotoLoadErrorText(const QString &detail);
// What a failed read says: the too-large message, or the damaged-file one with the detail.
QString PhotoLoadErrorText(const TPictureRead &read);

// What a photo command gives to ShowRecordPhoto.
struct TRecordPhoto {
    QString Folder;         // the photo folder of the record's kind
    QString StoredName;     // the photo name the record stores
    QString NoPhotoMessage; // e.g. "Aucune photo associée à cette arme !"
    QString Title;          // e.g. "Photo associée à l'arme"
    QString SubTitle;       // the record's display name
    // The information band shows "Photo : " and the full path (weapon photos) or the file name.
    bool FileLineWithPath = false;
    // The main window reports an unreadable picture in an error box, the catalogues in a warning.
    bool LoadFailureIsError = false;
};

enum class TRecordPhotoResult { NoPhoto, Missing, Shown, ShownEmpty };

// The whole photo command: no name -> NoPhotoMessage; a name that is not a bare file name in the
// folder, or a missing file -> "La photo n'existe pas ou a été déplacée !"; otherwise the viewer
// is shown modally (empty, after the load-failure message, when the picture cannot be read).
TRecordPhotoResult ShowRecordPhoto(const TRecordPhoto &photo, QWidget *parent = nullptr);
