// Render-state services and the device's console commands: the query pool, gamma, the pixel
// upload, screenshots, device_info and the profiling table.
#include "devicefixture.h"

#include "directx/render/dxdeviceint.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <jpeglib.h>

namespace
{
struct TDecoded
{
    u32 width = 0, height = 0;
    std::vector<u8> rgb;
};

// Returns an empty image if the file cannot be opened. It asks libjpeg for RGB output, so each
// pixel takes 3 bytes. It reads one scanline at a time into that row's place in the buffer. Errors
// go to libjpeg's standard error manager.
TDecoded DecodeJpeg(const char* path)
{
    TDecoded image;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return image;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = info.output_width;
    image.height = info.output_height;
    // size_t keeps width * height * 3 from overflowing u32.
    image.rgb.resize(size_t(image.width) * image.height * 3);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = &image.rgb[size_t(info.output_scanline) * image.width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return image;
}

// BackBufferPixel reads an (x + 1) by (y + 1) region, takes its last pixel, which is the one at
// (x, y), and masks off the top byte.
class ServicesTest : public CreatedDeviceTest
{
protected:
    // The back buffer's pixel, read back.
    u32 BackBufferPixel(i32 x, i32 y) { return ReadBackBuffer(x + 1, y + 1).back() & 0xFFFFFF; }
};

TEST_F(ServicesTest, DeletedQuerySlotsAreReusedAndTheGammaRampReachesFullScaleWithADevice)
{
    // The device already holds queries, so counts are checked against this baseline.
    const u32 flushQueries = m_pManager->GetLiveQueryCount();
    TRenderQuery* a = m_pManager->CreateRenderQuery(RENDER_QUERY_OCCLUSION, 0);
    TRenderQuery* b = m_pManager->CreateRenderQuery(RENDER_QUERY_EVENT, 1);
    EXPECT_EQ(m_pManager->GetLiveQueryCount(), flushQueries + 2);
    // The expectations tie creation to the second argument: 0 leaves the query uncreated, while 1
    // and -1 create it.
    EXPECT_EQ(a->IsCreated(), 0u);
    EXPECT_EQ(b->IsCreated(), 1u);
    m_pManager->DeleteRenderQuery(a);
    EXPECT_EQ(m_pManager->GetLiveQueryCount(), flushQueries + 1);
    TRenderQuery* c = m_pManager->CreateRenderQuery(RENDER_QUERY_TIMESTAMP, -1);
    // The slot freed by deleting a is the one handed out next.
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->IsCreated(), 1u);
    // The moved query still deletes cleanly.
    m_pManager->DeleteRenderQuery(b);
    m_pManager->DeleteRenderQuery(c);
    EXPECT_EQ(m_pManager->GetLiveQueryCount(), flushQueries);
    D3DGAMMARAMP ramp;
    TDxDeviceManager::BuildGammaRamp(1.0f, ramp);
    EXPECT_EQ(ramp.red[0], 0);
    // At gamma 1 the entry is i / 255 of full scale, rounded. For entry 128 that is 8388480 / 255
    // = 32896.
    EXPECT_EQ(ramp.red[128], static_cast<WORD>(128.0 / 255.0 * 65535.0 + 0.5));
    EXPECT_EQ(ramp.green[255], 65535);
    EXPECT_EQ(ramp.blue[255], 65535);
    TDxDeviceManager::BuildGammaRamp(2.2f, ramp);
    EXPECT_EQ(ramp.red[64], static_cast<WORD>(std::pow(64.0 / 255.0, 2.2) * 65535.0 + 0.5));
    EXPECT_EQ(ramp.red[255], 65535);
    TDxDeviceManager none;
    // A manager with no device returns 3.
    EXPECT_EQ(none.SetGamma(1.0f), 3) << "no device";
}

TEST_F(ServicesTest, PixelsLandClippedToTheBackBufferAndScreenshotsAreNumberedAndShowIt)
{
    const u32 pixels[2 * 3] = {0x110000, 0x220000, 0x330000, 0x440000, 0x550000, 0x660000};
    // A 2 by 3 image at (10, 20): the first pixel lands at (10, 20) and the last, 0x660000, at
    // (11, 22). Column 9 stays 0.
    m_pManager->DrawPixelsToBackBuffer(10, 20, 2, 3, pixels);
    EXPECT_EQ(BackBufferPixel(10, 20), 0x110000u);
    EXPECT_EQ(BackBufferPixel(11, 22), 0x660000u);
    EXPECT_EQ(BackBufferPixel(9, 20), 0u);

    // Bottom-up rows: the first row given is the lowest.
    m_pManager->DrawPixelsToBackBuffer(100, 100, 2, -3, pixels);
    EXPECT_EQ(BackBufferPixel(100, 102), 0x110000u);
    EXPECT_EQ(BackBufferPixel(101, 100), 0x660000u);
    // Another width at the same height: the whole image lands, to its last pixel.
    const u32 wide[3 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 0x990000};
    m_pManager->DrawPixelsToBackBuffer(30, 20, 3, 3, wide);
    EXPECT_EQ(BackBufferPixel(32, 22), 0x990000u);

    // Past the corner: only what lies inside is written.
    const i32 right = m_pManager->GetBackBufferWidth() - 1;
    const i32 bottom = m_pManager->GetBackBufferHeight() - 1;
    m_pManager->DrawPixelsToBackBuffer(right, bottom, 2, 3, pixels);
    EXPECT_EQ(BackBufferPixel(right, bottom), 0x110000u);
    // Starting at (-1, -2), the image's column 1 of row 2, its last pixel, lands at (0, 0).
    m_pManager->DrawPixelsToBackBuffer(-1, -2, 2, 3, pixels);
    EXPECT_EQ(BackBufferPixel(0, 0), 0x660000u);
    // A zero-sized call with null pixels is expected to change nothing.
    m_pManager->DrawPixelsToBackBuffer(0, 0, 0, 0, nullptr);
    const u32 colour = 0xFF2060A0;
    // The back buffer is cleared to a known colour so the JPEG's centre can be checked.
    m_pManager->BeginScene();
    m_pManager->SetBackBufferTarget(1);
    m_pManager->Clear(DEVICE_CLEAR_TARGET, colour, 1.0f, 0);
    m_pManager->EndScene();

    // Each screenshot takes the lowest free number: after 0000 is removed, the next shot is 0000
    // again.
    Run("screenshot");
    Run("screenshot");
    EXPECT_TRUE(std::filesystem::exists("vestamor0000.jpg"));
    EXPECT_TRUE(std::filesystem::exists("vestamor0001.jpg"));
    EXPECT_FALSE(std::filesystem::exists("vestamor0002.jpg"));
    std::filesystem::remove("vestamor0000.jpg");
    Run("screenshot");
    EXPECT_TRUE(std::filesystem::exists("vestamor0000.jpg"));

    // Changes the file prefix; it is set back at 642 for later tests.
    g_screenshot_name.Assign(std::vector<TName>{TName("shot", true)}.data(), 1);
    Run("screenshot");
    EXPECT_TRUE(std::filesystem::exists("shot0000.jpg"));
    Run("screenshot", {"named.jpg"});
    ASSERT_TRUE(std::filesystem::exists("named.jpg"));

    // A JPEG of the back buffer: its size, in the clear colour.
    const TDecoded image = DecodeJpeg("named.jpg");
    // The JPEG has the back buffer's 1280 by 800 size. Its centre pixel at (640, 400) is compared
    // with a tolerance of 3 for JPEG loss.
    ASSERT_EQ(image.width, 1280u);
    ASSERT_EQ(image.height, 800u);
    const u8* centre = &image.rgb[(size_t(400) * 1280 + 640) * 3];
    EXPECT_NEAR(centre[0], 0x20, 3);
    EXPECT_NEAR(centre[1], 0x60, 3);
    EXPECT_NEAR(centre[2], 0xA0, 3);
    g_screenshot_name.Assign(std::vector<TName>{TName("vestamor", true)}.data(), 1);

    // device_info lists the device's settings when typed alone; a word after it is refused.
    m_Console.lines.clear();
    Run("device_info", {"now"});
    // The number of lines the refused call printed, expected to be one.
    const std::string refused = std::to_string(m_Console.lines.size());
    Run("device_info");
    ASSERT_GE(m_Console.lines.size(), 3u);
    // lines[0] is the refusal, expected to start with "E:". The listing that follows starts at
    // lines[1].
    EXPECT_EQ(std::vector<std::string>({refused, m_Console.lines[0].substr(0, 2), m_Console.lines[1], m_Console.lines[2]}),
              std::vector<std::string>({"1", "E:", "Device settings", "   adapter|2000"}));
}

} // namespace
