#pragma once

class QWidget;

// Places a window (its size already set) in the middle of its screen's available area; a dialog
// so placed is no longer moved over its parent when shown.
void CentreOnScreen(QWidget *window);
