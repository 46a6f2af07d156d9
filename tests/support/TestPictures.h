#pragma once
// Picture files of any size, as their bytes. A PNG of one colour is written
// row by row without holding its pixels, so that a test or the benchmark can make
// the few megabytes of a file that decodes to gigabytes (the kind of file a
// picture's header must be read for before it is decoded). Those that use
// it link zlib (ZLIB::ZLIB).

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <zlib.h>

namespace TestPictures {

namespace detail {

inline void appendBigEndian(QByteArray *bytes, quint32 value)
{
    const char word[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    bytes->append(word, 4);
}

inline void appendChunk(QByteArray *png, const char *type, const QByteArray &data)
{
    appendBigEndian(png, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    png->append(body);
    appendBigEndian(png, quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
}

// What deflate gives for the input with the given flush.
inline QByteArray deflateStep(z_stream *stream, QByteArray *input, int flush)
{
    QByteArray output(int(deflateBound(stream, uLong(input->size()))) + 64, '\0');
    stream->next_in = reinterpret_cast<Bytef *>(input->data());
    stream->avail_in = uInt(input->size());
    stream->next_out = reinterpret_cast<Bytef *>(output.data());
    stream->avail_out = uInt(output.size());
    deflate(stream, flush);
    output.truncate(output.size() - int(stream->avail_out));
    return output;
}

} // namespace detail

// A picture of one colour in RGB, 8 bits a channel: each row is compressed
// after a full flush, so that every row after the first is the same bytes,
// written again; the stream's checksum is combined from the rows'.
// 20000x20000 is about 1.6 MB.
inline QByteArray plainPng(const QSize &size, const QColor &colour = Qt::black)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    detail::appendBigEndian(&header, quint32(size.width()));
    detail::appendBigEndian(&header, quint32(size.height()));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, not interlaced
    detail::appendChunk(&png, "IHDR", header);

    QByteArray row(1 + 3 * size.width(), '\0'); // the filter byte, then the pixels
    for (int x = 0; x < size.width(); ++x) {
        row[1 + 3 * x] = char(colour.red());
        row[2 + 3 * x] = char(colour.green());
        row[3 + 3 * x] = char(colour.blue());
    }
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray data = detail::deflateStep(&stream, &row, Z_FULL_FLUSH);
    if (size.height() > 1) {
        const QByteArray again = detail::deflateStep(&stream, &row, Z_FULL_FLUSH);
        data.reserve(data.size() + again.size() * (size.height() - 1) + 16);
        for (int y = 1; y < size.height(); ++y)
            data.append(again);
    }
    QByteArray none;
    QByteArray end = detail::deflateStep(&stream, &none, Z_FINISH);
    deflateEnd(&stream);
    // The end holds the checksum of the two rows given: that of all of them.
    const uLong rowSum = adler32(1, reinterpret_cast<const Bytef *>(row.constData()), uInt(row.size()));
    uLong sum = adler32(0, nullptr, 0);
    for (int y = 0; y < size.height(); ++y)
        sum = adler32_combine(sum, rowSum, row.size());
    end.chop(4);
    detail::appendBigEndian(&end, quint32(sum));
    data.append(end);
    detail::appendChunk(&png, "IDAT", data);
    detail::appendChunk(&png, "IEND", QByteArray());
    return png;
}

// A picture of one colour in that format ("JPG", "PNG", "BMP"), its pixels
// held while it is written.
inline QByteArray filled(const QSize &size, const QColor &colour, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace TestPictures
