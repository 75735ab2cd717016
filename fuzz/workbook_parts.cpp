#include "workbook_parts.h"

#include <zip.h>

#include <cstdio>
#include <memory>

WorkbookParts workbook_parts(std::string_view text)
{
    WorkbookParts parts;
    constexpr std::string_view mark = "@@ ";
    std::size_t at = text.starts_with(mark) ? 0 : text.find("\n@@ ");
    if (at != std::string_view::npos && at > 0)
        ++at;
    while (at != std::string_view::npos) {
        const std::size_t name_end = text.find('\n', at);
        const std::size_t name_from = at + mark.size();
        std::string name(text.substr(name_from, name_end == std::string_view::npos ? std::string_view::npos
                                                                                   : name_end - name_from));
        if (name_end == std::string_view::npos) {
            parts.emplace_back(std::move(name), "");
            break;
        }
        const std::size_t next = text.find("\n@@ ", name_end);
        const std::size_t bytes_end = next == std::string_view::npos ? text.size() : next;
        parts.emplace_back(std::move(name), std::string(text.substr(name_end + 1, bytes_end - name_end - 1)));
        at = next == std::string_view::npos ? next : next + 1;
    }
    return parts;
}

std::string parts_text(const WorkbookParts& parts)
{
    std::string text;
    for (const auto& [name, bytes] : parts) {
        if (!text.empty())
            text += '\n';
        text += "@@ " + name + "\n" + bytes;
    }
    return text;
}

std::string zip_of_parts(const WorkbookParts& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (out == nullptr)
        return "";
    // The archive is written into `out`, which outlives it.
    zip_source_keep(out);
    zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, nullptr);
    if (archive == nullptr) {
        zip_source_free(out);
        return "";
    }
    for (const auto& [name, bytes] : parts) {
        zip_source_t* part = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (part == nullptr)
            continue;
        if (zip_file_add(archive, name.c_str(), part, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(part);
    }
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        zip_source_free(out);
        return "";
    }
    std::string zip;
    if (zip_source_open(out) == 0) {
        zip_source_seek(out, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(out);
        zip_source_seek(out, 0, SEEK_SET);
        if (size > 0) {
            zip.resize(static_cast<std::size_t>(size));
            const zip_int64_t got = zip_source_read(out, zip.data(), static_cast<zip_uint64_t>(size));
            zip.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        }
        zip_source_close(out);
    }
    zip_source_free(out);
    return zip;
}
