// The program's help: what the mouse, the keys and the ribbon do.
#pragma once

class QWidget;

// Shows the help window (one for the program, raised when already open).
void showHelpWindow(QWidget* parent);
