#pragma once

#include <QString>
#include <exception>

// The program's one exception type: it carries the message text the user will read.
class EQvError : public std::exception
{
public:
    explicit EQvError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    { }

    const QString &Message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
