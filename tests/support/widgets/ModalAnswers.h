#pragma once
// Answers the modal windows that a handler opens, one after the other, as the operator would: each
// window met is noted (title and, for a message box, its text) and handed to the next answer.
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

class ModalAnswers {
public:
    using Answer = std::function<void(QWidget *modal)>;
    explicit ModalAnswers(QList<Answer> answers);

    QStringList Titles;
    QStringList Texts;

    // Closes the window with done(code) (a dialog) or clicks the message box button of that role.
    static Answer Done(int code);
    static Answer Button(int standardButton);

private:
    QList<Answer> answers_;
    QPointer<QWidget> last_;
    QTimer timer_;
};
