// Splits a UTF-16 text (or a stretch of one) at a one-character separator,
// token by token.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace krocaptioning {

class ChunkTokenizer {
public:
    // A half-open stretch [mBegin, mEnd) of positions in the text.
    struct Range {
        std::size_t mBegin = 0;
        std::size_t mEnd = 0;
        std::size_t size() const { return mEnd - mBegin; }
    };

    ChunkTokenizer(const std::u16string& inText, char16_t inSeparator)
        : mText(inText), mSeparator(inSeparator), mPosition(0), mEnd(inText.size()) {}
    // Splits only the stretch inRange of inText; positions handed back stay
    // positions in inText.
    ChunkTokenizer(const std::u16string& inText, Range inRange, char16_t inSeparator)
        : mText(inText), mSeparator(inSeparator), mPosition(inRange.mBegin), mEnd(inRange.mEnd) {}

    bool IsExhausted() const { return mExhausted; }

    // The stretch up to the next separator (or the end); empty once exhausted.
    // Empty tokens between two separators are returned; a separator at the
    // very end yields no further token.
    Range NextRange() {
        if (mExhausted) return Range{mEnd, mEnd};
        Range token{mPosition, mEnd};
        const char16_t* const text = mText.data();
        const std::size_t found = static_cast<std::size_t>(std::find(text + mPosition, text + mEnd, mSeparator) - text);
        if (found == mEnd) {
            mPosition = mEnd;
        } else {
            token.mEnd = found;
            mPosition = found + 1;
        }
        if (mPosition >= mEnd) mExhausted = true;
        return token;
    }

    // Everything from the position to the end; the tokenizer is then exhausted.
    Range RestRange() {
        const Range rest{mExhausted ? mEnd : mPosition, mEnd};
        mPosition = mEnd;
        mExhausted = true;
        return rest;
    }

    // The same as NextRange and RestRange, as strings.
    std::u16string NextToken() {
        std::u16string token;
        NextToken(token);
        return token;
    }
    void NextToken(std::u16string& outToken) {
        const Range token = NextRange();
        outToken.assign(mText, token.mBegin, token.size());
    }
    std::u16string Rest() {
        const Range rest = RestRange();
        return mText.substr(rest.mBegin, rest.size());
    }

private:
    const std::u16string& mText;
    char16_t mSeparator;
    std::size_t mPosition;
    std::size_t mEnd;
    bool mExhausted = false;
};

}  // namespace krocaptioning
