/*
 * Checks that DevImages::encodePng gives PNG bytes that decode to the same pixels, carry no text
 * chunk and come out identical on every call, and is empty for a null image. Also checks that
 * writePng and writeFile replace an existing file and fail, creating nothing, when the folder is
 * missing, the bytes are empty or the path is a folder.
 */
#include "devtools/DevImages.h"

#include <filesystem>
#include <string>

#include <unistd.h>

#include <QImage>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Five by three, with one opaque and one half-transparent pixel and a text key, so alpha is
// checked and the text is known to be dropped.
QImage sample() {
    QImage image(5, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixel(1, 2, qRgba(200, 10, 20, 255));
    image.setPixel(4, 0, qRgba(0, 0, 64, 128));
    image.setText("Comment", "not for the file");
    return image;
}

TEST(DevImagesTest, EncodesTheSamePixelsWithoutText) {
    const QByteArray bytes = DevImages::encodePng(sample());
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    EXPECT_FALSE(bytes.contains("tEXt"));
    EXPECT_FALSE(bytes.contains("not for the file"));
    // Both sides are converted to one format so the comparison is about pixels, not about the
    // format the decoder chooses.
    const QImage back = QImage::fromData(bytes, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(back, sample().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(DevImages::encodePng(sample()), bytes);
    EXPECT_TRUE(DevImages::encodePng(QImage()).isEmpty());
}

TEST(DevImagesTest, WritesThePathOrLeavesNoFile) {
    // The process id in the name keeps concurrent runs of this test out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("mewbarrow-devimages-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "a.png";

    EXPECT_TRUE(DevImages::writePng(sample(), file.string()));
    EXPECT_EQ(QImage(QString::fromStdString(file.string())).size(), QSize(5, 3));
    // Replaced, not appended to.
    EXPECT_TRUE(DevImages::writeFile(file.string(), QByteArray("xy")));
    EXPECT_EQ(fs::file_size(file), 2u);

    EXPECT_FALSE(DevImages::writePng(sample(), (folder / "missing" / "x.png").string()));
    EXPECT_FALSE(fs::exists(folder / "missing"));
    // Empty bytes count as a failure and leave no file.
    EXPECT_FALSE(DevImages::writeFile((folder / "none.png").string(), QByteArray()));
    EXPECT_FALSE(fs::exists(folder / "none.png"));
    // A folder in the path's place stays as it is.
    EXPECT_FALSE(DevImages::writePng(sample(), folder.string()));
    EXPECT_TRUE(fs::is_directory(folder));
    fs::remove_all(folder);
}

}  // namespace
