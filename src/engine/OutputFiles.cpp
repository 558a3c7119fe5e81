/*
 * Writes an antenna's two polar images as BMP files, the distance image before the elevation
 * image.
 */
#include "engine/OutputFiles.h"

#include "components/BmpWriter.h"

namespace vantreo {

void WritePolarImages(const TPolarImages& Images, const std::string& Name,
                      const std::string& OutputFolder) {
    SaveBmp32(Images.Distance, OutputFolder + Name + DistanceImageSuffix);
    SaveBmp32(Images.Elevation, OutputFolder + Name + ElevationImageSuffix);
}

} // namespace vantreo
