#pragma once
// The report windows live in a library above this one; the program sets these at start-up, and the
// buttons that need them stay disabled while they are unset.
#include <QWidget>

class REF_TEST;

// Runs the test report of the test modally (nullptr: the report template in design mode).
extern void (*ReportOpener)(QWidget* owner, REF_TEST* test);

// Runs the label window modally for the serial number and the type's name; design only: the template
// designer on the label, then the window closes.
extern void (*LabelOpener)(QWidget* owner, const QString& serNum, const QString& typeName, bool designOnly);

// The label designer as the settings window opens it: with the label last asked for, else the sample
// serial number "123456789" and the first test type's name. Does nothing while LabelOpener is unset.
void OpenLabelDesigner(QWidget* owner);
