/*
 * Equality and hashing of text attributes, both over the same ten fields. A field added to one
 * belongs in the other as well, or attributes that compare unequal could still feed identical
 * bytes to the hash.
 */
#include <krocaptioning/CaptioningModel>

#include "model/HashBytes.h"

namespace krocaptioning {

bool TextAttributes::operator==(const TextAttributes& inOther) const {
    return mForegroundColor == inOther.mForegroundColor && mBackgroundColor == inOther.mBackgroundColor &&
           mForegroundEdgeColor == inOther.mForegroundEdgeColor && mTextSize == inOther.mTextSize &&
           mTextOffset == inOther.mTextOffset && mTextTag == inOther.mTextTag && mFontStyle == inOther.mFontStyle &&
           mTextEdge == inOther.mTextEdge && mUnderlined == inOther.mUnderlined && mItalic == inOther.mItalic;
}

// The template argument has to grow with the fields put: one more 32-bit value would make it 29.
void TextAttributes::CalculateHash(krocore::MixHashGuid& ioHash) const {
    // Three colour bytes, five 32-bit fields, two flags: 25 bytes.
    HashBytes<25>()
        .PutUInt8(mForegroundColor.GetRawColor())
        .PutUInt8(mBackgroundColor.GetRawColor())
        .PutUInt8(mForegroundEdgeColor.GetRawColor())
        .PutInt32(mTextSize)
        .PutInt32(mTextOffset)
        .PutInt32(mTextTag)
        .PutInt32(mFontStyle)
        .PutInt32(mTextEdge)
        .PutBool(mUnderlined)
        .PutBool(mItalic)
        .MixInto(ioHash);
}

}  // namespace krocaptioning
