// Splits a UTF-16 text at a one-character separator, token by token.
#pragma once

#include <cstddef>
#include <string>

namespace krocaptioning {

class ChunkTokenizer {
public:
    ChunkTokenizer(const std::u16string& inText, char16_t inSeparator)
        : mText(inText), mSeparator(inSeparator) {}

    bool IsExhausted() const { return mExhausted; }

    // The text up to the next separator (or the end); empty once exhausted.
    // Empty tokens between two separators are returned; a separator at the
    // very end yields no further token.
    std::u16string NextToken() {
        std::u16string token;
        NextToken(token);
        return token;
    }
    void NextToken(std::u16string& outToken) {
        outToken.clear();
        if (mExhausted) return;
        const std::size_t end = mText.find(mSeparator, mPosition);
        if (end == std::u16string::npos) {
            outToken.assign(mText, mPosition, std::u16string::npos);
            mPosition = mText.size();
        } else {
            outToken.assign(mText, mPosition, end - mPosition);
            mPosition = end + 1;
        }
        if (mPosition >= mText.size()) mExhausted = true;
    }

    // Everything from the position to the end; the tokenizer is then exhausted.
    std::u16string Rest() {
        std::u16string rest;
        if (!mExhausted) rest.assign(mText, mPosition, std::u16string::npos);
        mPosition = mText.size();
        mExhausted = true;
        return rest;
    }

private:
    const std::u16string& mText;
    char16_t mSeparator;
    std::size_t mPosition = 0;
    bool mExhausted = false;
};

}  // namespace krocaptioning
