// Writes the presenter benchmark's shows into FOLDER: two 3840 x 2160 24-bit pictures and
// show-N.PRS, N timed slides of TENTHS tenths of a second each, alternating the two pictures.
// Usage: MakePresentBenchShow FOLDER TENTHS N...

#include "BitmapFileWriter.h"
#include "marquelle/document/PresentationFile.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

using namespace marquelle;

constexpr std::int32_t width = 3840;
constexpr std::int32_t height = 2160;

bool writePictures(const std::filesystem::path& folder) {
    const auto gradient = [](std::uint32_t tint) {
        return [tint](std::int32_t x, std::int32_t y) {
            return tint ^ ((static_cast<std::uint32_t>(x * 255 / (width - 1)) << 16) |
                           (static_cast<std::uint32_t>(y * 255 / (height - 1)) << 8));
        };
    };
    return demo::writeFile((folder / "big-a.bmp").string(),
                           demo::bitmapFile24(width, height, gradient(0x000040))) &&
           demo::writeFile((folder / "big-b.bmp").string(),
                           demo::bitmapFile24(width, height, gradient(0x4000C0)));
}

class PrintingSink final : public MessageSink {
  public:
    void showMessage(const std::string& text, const std::string& title) override {
        std::cerr << title << ": " << text << "\n";
    }
};

int writeShow(const std::filesystem::path& folder, std::int32_t slideCount, std::int32_t tenths) {
    Presentation presentation;
    for (std::int32_t index = 0; index < slideCount; ++index) {
        Slide& slide = appendSlide(presentation);
        slide.order = static_cast<std::int16_t>(index + 1);
        slide.imageFile = index % 2 == 0 ? "big-a.bmp" : "big-b.bmp";
        slide.advanceSec = tenths / 10;
        slide.advanceTenths = tenths % 10;
    }
    presentation.fileName = (folder / ("show-" + std::to_string(slideCount) + ".PRS")).string();
    PrintingSink messages;
    return writePresentation(presentation, messages);
}

} // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount < 4) {
        std::cerr << "usage: MakePresentBenchShow FOLDER TENTHS N...\n";
        return 2;
    }
    const std::filesystem::path folder = arguments[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !writePictures(folder)) {
        std::cerr << "MakePresentBenchShow: cannot write into " << folder << "\n";
        return 1;
    }
    const std::int32_t tenths = std::atoi(arguments[2]);
    for (int index = 3; index < argumentCount; ++index) {
        if (writeShow(folder, std::atoi(arguments[index]), tenths) != 0) {
            return 1;
        }
    }
    return 0;
}
