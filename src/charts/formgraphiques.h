#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointF>
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
class TChartMark;

// How each point of the score chart is labelled, in the order of ComboBoxEtiquette.
enum class TMarkStyle { LabelValue = 0, Label, Value, None };

// The text of a point's mark: its label ("dd/mm/yy "), a blank and its value with up to nine
// significant digits and the locale's decimal separator, or one of the two, or nothing.
QString ChartMarkText(TMarkStyle style, const QString &label, double value);
// A session date as its point label: "dd/mm/yy " (the trailing blank is part of it).
QString ChartDateLabel(const QDate &date);

// The score chart of one weapon over a period; it only reads the logbook.
class TFormGraphiques : public QDialog
{
    Q_OBJECT
public:
    explicit TFormGraphiques(QWidget *parent = nullptr);
    ~TFormGraphiques() override;

    // Set by the main window before the window is shown.
    void SetIdArme(qint32 idArme) { m_idArme = idArme; }
    qint32 IdArme() const { return m_idArme; }
    // Caption of the main window's session title (the weapon's list text).
    void SetTitreSession(const QString &caption) { m_titreSession = caption; }
    // Index of the main window's period list.
    void SetPeriodeAffichee(int index) { m_periodeAffichee = index; }
    // Folder proposed for the saved pictures (setting Photos_Graphiques).
    void SetPhotosGraphiques(const QString &folder) { m_photosGraphiques = folder; }

    void FormCreate();
    void FormShow();
    void ComboBoxPeriodeChange();
    void ComboBoxEtiquetteChange();
    void CheckBoxProportionnelClick();
    // Show or hide the mean and trend lines and their legend.
    void CheckBoxMoyenneClick();
    void CheckBoxTendanceClick();
    void ActionExportChartPNGExecute();
    // Redraws from the logbook: title, points and marks.
    void Refresh();

    TMarkStyle MarkStyle() const { return m_markStyle; }
    // The two title lines as plain text.
    QStringList TitleLines() const { return m_titleLines; }
    // The texts of the marks shown, in point order (none with "Aucune").
    QStringList MarkTexts() const;
    // Where each mark's box is drawn, in chart coordinates, in point order.
    QList<QRectF> MarkRects() const;
    // Where each point is drawn, in chart coordinates.
    QList<QPointF> PointPositions() const { return m_anchors; }
    // The hover text of the point nearest to a chart position ("09/03/2024 : 91,5"), empty when
    // no point is within a few pixels.
    QString PointToolTip(const QPointF &chartPos) const;
    // The legend texts of the mean and trend lines (empty when there is no such line).
    QString MeanLegend() const { return m_meanLegend; }
    QString TrendLegend() const { return m_trendLegend; }

    QToolButton *SpeedBExportPNG = nullptr;
    QLabel *LabelAffiche = nullptr;
    QComboBox *ComboBoxPeriode = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *ComboBoxEtiquette = nullptr;
    QCheckBox *CheckBoxProportionnel = nullptr;
    QCheckBox *CheckBoxMoyenne = nullptr;
    QCheckBox *CheckBoxTendance = nullptr;
    QPushButton *ButtonClose = nullptr;
    QChartView *Chart1 = nullptr;
    QChart *Chart = nullptr;
    QLineSeries *Chart1LineSeries = nullptr;
    QLineSeries *MeanSeries = nullptr;
    QLineSeries *TrendSeries = nullptr;
    QDateTimeAxis *AxisDates = nullptr;
    QValueAxis *AxisScores = nullptr;
    QMenu *PopupMenuGraph = nullptr;
    QAction *ActionExportChartPNG = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TRanges {
        double X0, X1; // milliseconds since the epoch, as the date axis counts
        double Y0, Y1;
    };
    void ComputeRanges();
    void ApplyRanges();
    // Score ticks on round values for the axis' current range and height.
    void ApplyScoreTicks();
    // The mean and trend series and the legend, as the check boxes say.
    void ApplyGuides();
    // Places the marks and the shadow on the current plot area.
    void UpdateOverlay();
    void ClearMarks();

    qint32 m_idArme = 0;
    QString m_titreSession;
    int m_periodeAffichee = 4;
    QString m_photosGraphiques;
    TMarkStyle m_markStyle = TMarkStyle::LabelValue;
    bool m_proportional = false;
    QStringList m_titleLines;
    QList<QPointF> m_points; // x the session's midnight in milliseconds since the epoch, y the score
    QStringList m_labels;
    QList<QDate> m_dates;
    QList<int> m_markOrder;   // indices of m_points: who claims room for a mark first
    QList<QPointF> m_anchors; // each point's position on the chart
    QString m_meanLegend;
    QString m_trendLegend;
    TRanges m_ranges{};
    QLineSeries *m_shadow = nullptr;
    QList<TChartMark *> m_marks; // one per point when marks are on; the ones with no room are hidden
    bool m_placing = false;
};
