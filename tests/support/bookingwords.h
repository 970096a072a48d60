#pragma once

#include <QString>
#include <gtest/gtest.h>

namespace testing_support {

// The words of the booking kinds in the tests' booking texts ("08:00 kommt | 12:00 inPause").
inline const char* const kKindWords[] = {"nichts", "kommt", "geht", "inPause", "ausPause",
                                         "laBeginn", "laEnde", "auBeginn", "auEnde"};

inline int kindOf(const QString& word)
{
    for (int k = 0; k < 9; ++k)
        if (word == QLatin1String(kKindWords[k]))
            return k;
    ADD_FAILURE() << "unknown kind " << word.toStdString();
    return 0;
}

} // namespace testing_support
