// Little-endian writer and bounds-checked reader over byte buffers (Integer, Long, Single, Double, String).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteWriter
{
  public:
    void int16(std::int16_t v) { put(static_cast<std::uint16_t>(v), 2); }
    void int32(std::int32_t v) { put(static_cast<std::uint32_t>(v), 4); }
    void byte(std::uint8_t v) { bytes_.push_back(v); }
    void uint16(std::uint16_t v) { put(v, 2); }
    void uint32(std::uint32_t v) { put(v, 4); }
    void float64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        put(static_cast<std::uint32_t>(u), 4);
        put(static_cast<std::uint32_t>(u >> 32), 4);
    }
    void single(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        put(u, 4);
    }
    void raw(const std::uint8_t* p, std::size_t n) { bytes_.insert(bytes_.end(), p, p + n); }
    // A String: 16-bit length, then its single-byte characters. Longer texts are cut at 32767.
    void string(const std::string& s)
    {
        const std::size_t n = s.size() > 32767 ? 32767 : s.size();
        int16(static_cast<std::int16_t>(n));
        raw(reinterpret_cast<const std::uint8_t*>(s.data()), n);
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& buffer() { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }
    void reserve(std::size_t n) { bytes_.reserve(n); }

  private:
    void put(std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

// Reads fields in order; the first read past the end (or a refused length) marks the reader
// failed, and every later read then yields zero without touching memory beyond the buffer.
class ByteReader
{
  public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<std::uint8_t>& v) : ByteReader(v.data(), v.size()) {}

    bool ok() const { return ok_; }
    // A length field was negative (as opposed to running past the end).
    bool badLength() const { return badLength_; }
    void fail() { ok_ = false; }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
    bool atEnd() const { return ok_ && pos_ == size_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    void skip(std::size_t n) { need(n) ? void(pos_ += n) : void(); }

    std::int16_t int16() { return static_cast<std::int16_t>(get(2)); }
    std::int32_t int32() { return static_cast<std::int32_t>(get(4)); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(get(1)); }
    std::uint16_t uint16() { return static_cast<std::uint16_t>(get(2)); }
    std::uint32_t uint32() { return get(4); }
    double float64()
    {
        const std::uint64_t low = get(4);
        const std::uint64_t u = low | static_cast<std::uint64_t>(get(4)) << 32;
        double d;
        std::memcpy(&d, &u, 8);
        return d;
    }
    float single()
    {
        const std::uint32_t u = get(4);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    bool raw(std::uint8_t* out, std::size_t n)
    {
        if (!need(n))
            return false;
        if (n)
            std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    // A String; a negative length or one running past the end fails the reader.
    std::string string()
    {
        const std::int16_t n = int16();
        if (n < 0) {
            ok_ = false;
            badLength_ = true;
            return {};
        }
        if (!need(static_cast<std::size_t>(n)))
            return {};
        std::string s(reinterpret_cast<const char*>(data_ + pos_), static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return s;
    }

  private:
    bool need(std::size_t n)
    {
        if (!ok_ || size_ - pos_ < n) {
            ok_ = false;
            return false;
        }
        return true;
    }
    std::uint32_t get(int n)
    {
        if (!need(static_cast<std::size_t>(n)))
            return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(n);
        return v;
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
    bool badLength_ = false;
};
