// The one table of channels whose records are not known to match their amplifier.
#include "core/UnknownChannels.h"

UnknownChannelsTable& unknownChannels()
{
    static UnknownChannelsTable table;
    return table;
}

void CopyStoreFields(const DeviceImage& from, DeviceImage& to, int channel)
{
    if (channel < 0 || channel > 15)
        return;
    const bool output = channel >= 8;
    const int side = channel % 8;
    const auto base = [output](SideField f) { return output ? f.output : f.input; };
    for (int k = 0; k < 16; ++k)
        to.cell(base(ImageSide::FirNames), side, k) = from.cell(base(ImageSide::FirNames), side, k);
    for (SideField f :
         {ImageSide::FirLengthHigh, ImageSide::FirLengthLow, ImageSide::FirData1, ImageSide::FirData2})
        to.channelByte(f, channel) = from.channelByte(f, channel);
    if (output)
        to[ImageOffset::FirDesignType + side] = from[ImageOffset::FirDesignType + side];
    for (SideField f : {ImageSide::FirMask, ImageSide::FirBypass, ImageSide::EqBypass})
        to.setChannelBit(f, channel, from.channelBit(f, channel));
    for (int band = 0; band < DeviceImage::PeqBandCount(channel); ++band) {
        to.setPeqType(channel, band, from.peqType(channel, band));
        to.setPeqFrequency(channel, band, from.peqFrequency(channel, band));
        to.setPeqQByte(channel, band, from.peqQByte(channel, band));
        to.setPeqGainByte(channel, band, from.peqGainByte(channel, band));
    }
}
