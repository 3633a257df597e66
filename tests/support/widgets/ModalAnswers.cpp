/*
 * Answers modal windows from a 5 ms timer. Each time a new modal widget is active, its title, and
 * its text if it is a message box, are recorded. The next answer in the queue is then removed and
 * run on that widget. Done and Button build the usual answers.
 */
#include "tests/support/widgets/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

ModalAnswers::ModalAnswers(QList<Answer> answers) : answers_(std::move(answers))
{
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        // Comparing with last_ keeps one window from taking two answers. Once the queue is empty,
        // later windows are neither answered nor recorded.
        if (!modal || modal == last_ || answers_.isEmpty())
            return;
        last_ = modal;
        Titles << modal->windowTitle();
        auto *box = qobject_cast<QMessageBox *>(modal);
        Texts << (box ? box->text() : QString());
        answers_.takeFirst()(modal);
    });
    timer_.start(5);
}

ModalAnswers::Answer ModalAnswers::Done(int code)
{
    return [code](QWidget *modal) { qobject_cast<QDialog *>(modal)->done(code); };
}

ModalAnswers::Answer ModalAnswers::Button(int standardButton)
{
    return [standardButton](QWidget *modal) {
        qobject_cast<QMessageBox *>(modal)->button(QMessageBox::StandardButton(standardButton))->click();
    };
}
