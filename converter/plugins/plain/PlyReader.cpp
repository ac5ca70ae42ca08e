/*
 * Reads a PLY mesh from a memory buffer, in ascii or either binary byte order, into a TriMesh.
 * ParseHeader turns the header into elements with typed properties. ReadPly then picks the single
 * 'vertex' element with its x, y and z, plus nx, ny and nz when all three exist, and walks every
 * element in header order through BodyReader, which yields one scalar at a time as a double.
 * Values nobody needs are read and dropped so the position stays in step, and the face element's
 * index lists are split into triangle fans. Any malformed, out-of-range or truncated value clears
 * the mesh and fails the read.
 */
#include "PlyReader.h"

#include "TextScanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

enum class Encoding { Ascii, BinaryLE, BinaryBE };

enum class ScalarType { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

// For a list, countType is the integer type of the leading count and type is the type of each
// entry.
struct Property {
    std::string name;
    ScalarType type = ScalarType::Float32;
    bool isList = false;
    ScalarType countType = ScalarType::UInt8;
};

// count comes straight from the header and may be far larger than the file holds, so readers bound
// it before reserving.
struct Element {
    std::string name;
    std::uint64_t count = 0;
    std::vector<Property> props;
};

// Accepts both the classic and the sized spelling, e.g. 'uchar' and 'uint8' both give UInt8.
bool ParseType(std::string_view word, ScalarType& t)
{
    struct Name {
        const char* a;
        const char* b;
        ScalarType t;
    };
    static const Name names[] = {
        {"char", "int8", ScalarType::Int8},        {"uchar", "uint8", ScalarType::UInt8},
        {"short", "int16", ScalarType::Int16},     {"ushort", "uint16", ScalarType::UInt16},
        {"int", "int32", ScalarType::Int32},       {"uint", "uint32", ScalarType::UInt32},
        {"float", "float32", ScalarType::Float32}, {"double", "float64", ScalarType::Float64},
    };
    for (const Name& n : names)
        if (word == n.a || word == n.b) {
            t = n.t;
            return true;
        }
    return false;
}

// Byte width in a binary body; the final return is reached only for a value outside the enum.
std::size_t TypeSize(ScalarType t)
{
    switch (t) {
    case ScalarType::Int8:
    case ScalarType::UInt8: return 1;
    case ScalarType::Int16:
    case ScalarType::UInt16: return 2;
    case ScalarType::Int32:
    case ScalarType::UInt32:
    case ScalarType::Float32: return 4;
    case ScalarType::Float64: return 8;
    }
    return 1;
}

bool IsIntegral(ScalarType t)
{
    return t != ScalarType::Float32 && t != ScalarType::Float64;
}

// Splits a header line into blank-separated words.
std::vector<std::string_view> Words(std::string_view line)
{
    // Only spaces and tabs separate words, and runs of them give no empty words, e.g. 'element
    // vertex 8' gives three words.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Requires 'ply' as the first line and exactly one format line before any element, and every
// property must follow an element. Comment and obj_info lines are skipped, and any other unknown
// keyword fails. Returns at end_header, succeeding only if a format was seen; ReadPly takes the
// scanner's offset at that point as the body's start.
bool ParseHeader(TextScanner& scan, Encoding& enc, std::vector<Element>& elements)
{
    std::string_view line;
    if (!scan.NextLine(line) || line != "ply")
        return false;
    bool haveFormat = false;
    while (scan.NextLine(line)) {
        const std::vector<std::string_view> w = Words(line);
        if (w.empty())
            continue;
        if (w[0] == "comment" || w[0] == "obj_info")
            continue;
        if (w[0] == "end_header")
            return haveFormat;
        if (w[0] == "format") {
            if (w.size() < 3 || haveFormat || !elements.empty())
                return false;
            if (w[1] == "ascii")
                enc = Encoding::Ascii;
            else if (w[1] == "binary_little_endian")
                enc = Encoding::BinaryLE;
            else if (w[1] == "binary_big_endian")
                enc = Encoding::BinaryBE;
            else
                return false;
            haveFormat = true;
        } else if (w[0] == "element") {
            Element e;
            // An element line needs exactly a name and a count, and the count must pass
            // ParseUnsigned.
            if (w.size() != 3 || !ParseUnsigned(w[2], e.count))
                return false;
            e.name = std::string(w[1]);
            elements.push_back(std::move(e));
        } else if (w[0] == "property") {
            if (elements.empty())
                return false;
            Property p;
            // The list form is 'property list <count type> <entry type> <name>'; the count type
            // must be integral because it sizes the list.
            if (w.size() == 5 && w[1] == "list") {
                p.isList = true;
                if (!ParseType(w[2], p.countType) || !IsIntegral(p.countType) || !ParseType(w[3], p.type))
                    return false;
                p.name = std::string(w[4]);
            } else if (w.size() == 3) {
                if (!ParseType(w[1], p.type))
                    return false;
                p.name = std::string(w[2]);
            } else {
                return false;
            }
            elements.back().props.push_back(std::move(p));
        } else {
            return false;
        }
    }
    return false;  // no end_header
}

// Reads one scalar at a time from the body in either encoding.
class BodyReader {
public:
    // m_text scans from start onwards, so in ascii mode its offset counts from the body's start,
    // not from data.
    BodyReader(const char* data, std::size_t size, std::size_t start, Encoding enc, CallBackPos cb)
        : m_data(data), m_size(size), m_pos(start), m_enc(enc), m_text(data + start, size - start, nullptr), m_cb(cb)
    {
    }

    // In ascii mode it takes the next token. An integral type is parsed as a 64-bit integer with
    // an optional leading '+' and then checked against the declared type, so '300' read as a uchar
    // fails; floating types go to ParseDouble. In binary mode it copies TypeSize bytes and fails
    // if fewer remain.
    bool Read(ScalarType t, double& v)
    {
        if (m_enc == Encoding::Ascii) {
            std::string_view tok;
            if (!m_text.NextToken(tok))
                return false;
            if (IsIntegral(t)) {
                // Integers of any sign; the range check below applies.
                std::int64_t i;
                const char* first = tok.data();
                const char* last = first + tok.size();
                if (first != last && *first == '+')
                    ++first;
                const auto [ptr, ec] = std::from_chars(first, last, i);
                if (ec != std::errc() || ptr != last || first == last)
                    return false;
                v = static_cast<double>(i);
                return InRange(t, v);
            }
            return ParseDouble(tok, v);
        }
        const std::size_t n = TypeSize(t);
        // The subtraction cannot wrap: m_pos advances only after this check, so it never passes
        // m_size.
        if (m_size - m_pos < n)
            return false;
        unsigned char b[8];
        std::memcpy(b, m_data + m_pos, n);
        m_pos += n;
        // Reversing puts big-endian bytes into little-endian order before they are copied into the
        // native type.
        if (m_enc == Encoding::BinaryBE)
            std::reverse(b, b + n);
        switch (t) {
        case ScalarType::Int8: v = static_cast<std::int8_t>(b[0]); break;
        case ScalarType::UInt8: v = b[0]; break;
        case ScalarType::Int16: {
            std::int16_t x;
            std::memcpy(&x, b, 2);
            v = x;
            break;
        }
        case ScalarType::UInt16: {
            std::uint16_t x;
            std::memcpy(&x, b, 2);
            v = x;
            break;
        }
        case ScalarType::Int32: {
            std::int32_t x;
            std::memcpy(&x, b, 4);
            v = x;
            break;
        }
        case ScalarType::UInt32: {
            std::uint32_t x;
            std::memcpy(&x, b, 4);
            v = x;
            break;
        }
        case ScalarType::Float32: {
            float x;
            std::memcpy(&x, b, 4);
            v = x;
            break;
        }
        case ScalarType::Float64: {
            double x;
            std::memcpy(&x, b, 8);
            v = x;
            break;
        }
        }
        // A binary NaN or infinity fails the read.
        return std::isfinite(v);
    }

    // The bytes left, to bound what a count read from the file may reserve.
    std::size_t Remaining() const
    {
        // In ascii mode m_pos stays at the body's start and m_text.Offset() counts from there, so
        // their sum is the absolute position.
        return m_enc == Encoding::Ascii ? m_size - (m_text.Offset() + (m_pos)) : m_size - m_pos;
    }

    // Reports the share of the buffer consumed, e.g. 512 of 2048 bytes gives 25, and calls back
    // only when that whole percent changes.
    void Progress()
    {
        if (m_cb == nullptr || m_size == 0)
            return;
        const std::size_t at = m_enc == Encoding::Ascii ? m_pos + m_text.Offset() : m_pos;
        const int percent = static_cast<int>(static_cast<double>(at) * 100.0 / static_cast<double>(m_size));
        if (percent != m_last) {
            m_last = percent;
            m_cb(percent, "Reading");
        }
    }

private:
    // Ranges of the declared integer types; floating types pass.
    static bool InRange(ScalarType t, double v)
    {
        switch (t) {
        case ScalarType::Int8: return v >= -128 && v <= 127;
        case ScalarType::UInt8: return v >= 0 && v <= 255;
        case ScalarType::Int16: return v >= -32768 && v <= 32767;
        case ScalarType::UInt16: return v >= 0 && v <= 65535;
        case ScalarType::Int32: return v >= -2147483648.0 && v <= 2147483647.0;
        case ScalarType::UInt32: return v >= 0 && v <= 4294967295.0;
        default: return true;
        }
    }

    const char* m_data;
    std::size_t m_size;
    std::size_t m_pos;  // binary: absolute offset; ascii: the body's start
    Encoding m_enc;
    TextScanner m_text;
    CallBackPos m_cb;
    int m_last = -1;
};

// Returns the index of the first property with this name and list-ness, or -1; a search for a list
// named 'x' does not find a scalar 'x'.
int FindProp(const Element& e, const char* name, bool list)
{
    for (std::size_t i = 0; i < e.props.size(); ++i)
        if (e.props[i].name == name && e.props[i].isList == list)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

bool ReadPly(const char* data, std::size_t size, TriMesh& m, int& mask, CallBackPos cb)
{
    m.Clear();
    // Every failing return goes through fail, so the caller never sees a partly filled mesh.
    auto fail = [&m] {
        m.Clear();
        return false;
    };
    TextScanner header(data, size, nullptr);
    Encoding enc = Encoding::Ascii;
    std::vector<Element> elements;
    if (!ParseHeader(header, enc, elements))
        return fail();

    const Element* vertexElem = nullptr;
    for (const Element& e : elements)
        if (e.name == "vertex") {
            // A second 'vertex' element fails the read.
            if (vertexElem != nullptr)
                return fail();
            vertexElem = &e;
        }
    // The vertex count must lie between 1 and 2^32-1 so that every index fits a uint32 face entry.
    if (vertexElem == nullptr || vertexElem->count == 0 ||
        vertexElem->count > std::numeric_limits<std::uint32_t>::max())
        return fail();
    const int px = FindProp(*vertexElem, "x", false), py = FindProp(*vertexElem, "y", false),
              pz = FindProp(*vertexElem, "z", false);
    if (px < 0 || py < 0 || pz < 0)
        return fail();
    const int nx = FindProp(*vertexElem, "nx", false), ny = FindProp(*vertexElem, "ny", false),
              nz = FindProp(*vertexElem, "nz", false);
    // Normals are used only when all three components are present.
    const bool normals = nx >= 0 && ny >= 0 && nz >= 0;

    BodyReader body(data, size, header.Offset(), enc, cb);
    bool sawFaces = false;
    std::vector<std::uint32_t> poly;
    // Elements are read in header order because the body stores them in that order; an element
    // that is not used is still read value by value so the next one starts at the right place.
    for (const Element& e : elements) {
        const bool isVertex = &e == vertexElem;
        const bool isFace = e.name == "face";
        int indexProp = -1;
        // Takes 'vertex_indices' or else 'vertex_index'; a face element with neither is read and
        // dropped like any other.
        if (isFace) {
            indexProp = FindProp(e, "vertex_indices", true);
            if (indexProp < 0)
                indexProp = FindProp(e, "vertex_index", true);
            sawFaces = sawFaces || indexProp >= 0;
        }
        // Every element takes at least one byte (or character) per item.
        if (isVertex)
            m.vert.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(e.count, body.Remaining())));
        // An element without properties occupies no bytes, whatever its
        // count says.
        const std::uint64_t items = e.props.empty() ? 0 : e.count;
        for (std::uint64_t item = 0; item < items; ++item) {
            TriVertex v;
            for (std::size_t pi = 0; pi < e.props.size(); ++pi) {
                const Property& p = e.props[pi];
                if (!p.isList) {
                    double x;
                    if (!body.Read(p.type, x))
                        return fail();
                    if (isVertex) {
                        // Matching by property index lets the coordinates appear in any order,
                        // with other properties between them.
                        const int i = static_cast<int>(pi);
                        if (i == px)
                            v.p[0] = x;
                        else if (i == py)
                            v.p[1] = x;
                        else if (i == pz)
                            v.p[2] = x;
                        else if (normals && i == nx)
                            v.n[0] = x;
                        else if (normals && i == ny)
                            v.n[1] = x;
                        else if (normals && i == nz)
                            v.n[2] = x;
                    }
                    continue;
                }
                double count;
                // The negative check matters for signed count types, e.g. a char count of -1.
                if (!body.Read(p.countType, count) || count < 0)
                    return fail();
                const bool wanted = isFace && static_cast<int>(pi) == indexProp;
                const auto n = static_cast<std::uint64_t>(count);
                if (wanted)
                    poly.clear();
                // Entries of lists nobody needs are still read, to keep the position right.
                for (std::uint64_t k = 0; k < n; ++k) {
                    double x;
                    if (!body.Read(p.type, x))
                        return fail();
                    if (wanted) {
                        // Each index must be a whole number from 0 to count-1. It is checked
                        // against the header's vertex count rather than the vertices read so far,
                        // since faces may come before vertices.
                        if (x < 0 || x >= static_cast<double>(vertexElem->count) || x != std::floor(x))
                            return fail();
                        poly.push_back(static_cast<std::uint32_t>(x));
                    }
                }
                if (wanted) {
                    // Fewer than three corners fails; more become a fan from the first corner,
                    // e.g. quad 0 1 2 3 gives (0,1,2) and (0,2,3).
                    if (poly.size() < 3)
                        return fail();
                    for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
                        TriFace f;
                        f.v = {poly[0], poly[k], poly[k + 1]};
                        m.face.push_back(f);
                    }
                }
            }
            if (isVertex)
                m.vert.push_back(v);
            body.Progress();
        }
    }
    // FaceIndex is set whenever a face element had an index list, even if that list produced no
    // faces.
    mask = IoMask::VertCoord | (sawFaces ? IoMask::FaceIndex : 0) | (normals ? IoMask::VertNormal : 0);
    // Ends with 100 so the caller sees completion even when Progress stopped just short of it.
    if (cb)
        cb(100, "Reading");
    return true;
}
