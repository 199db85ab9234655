// Qt asks its image plugins before its own readers. A .bmp or .png, which no plugin claims,
// therefore makes the first reader load every image plugin installed, with the libraries
// each needs (TIFF, WebP, SVG, MNG...), only to hear that none reads it: a fifth of the
// start-up and over a megabyte of memory. This plugin, linked into the program, claims the
// two formats and hands them straight to Qt's own readers, so that only the plugins of the
// formats actually read are ever loaded.

#include <QImage>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QVariant>

#include <memory>

namespace {

// Set while a reader of our own picks its handler: this plugin must then decline, so that
// Qt falls through to its built-in reader of the format.
thread_local bool delegating = false;

class Delegating {
public:
    Delegating()
        : outer(delegating) {
        delegating = true;
    }
    ~Delegating() { delegating = outer; }
    Delegating(const Delegating &) = delete;
    Delegating &operator=(const Delegating &) = delete;

private:
    bool outer;
};

class BuiltInReader : public QImageIOHandler {
public:
    // Asked while Qt holds the lock of its reader lookup, so this must not start a reader.
    bool canRead() const override {
        if (!device())
            return false;
        const QByteArray start = device()->peek(8);
        if (format() == "png")
            return start.startsWith("\x89PNG\r\n\x1a\n");
        return start.startsWith("BM");
    }

    bool read(QImage *image) override {
        const Delegating guard;
        return reader().read(image);
    }

    bool supportsOption(ImageOption option) const override {
        return option == Size || option == ImageFormat || option == ImageTransformation ||
               option == Description;
    }

    QVariant option(ImageOption option) const override {
        const Delegating guard;
        switch (option) {
        case Size:
            return reader().size();
        case ImageFormat:
            return int(reader().imageFormat());
        case ImageTransformation:
            return int(reader().transformation());
        case Description: {
            QStringList pairs;
            const QStringList keys = reader().textKeys();
            for (const QString &key : keys)
                pairs.append(key + QStringLiteral(": ") + reader().text(key).simplified());
            return pairs.join(QStringLiteral("\n\n"));
        }
        default:
            return {};
        }
    }

private:
    QImageReader &reader() const {
        if (!inner) {
            inner = std::make_unique<QImageReader>(device(), format());
            inner->setAutoDetectImageFormat(false);
        }
        return *inner;
    }

    mutable std::unique_ptr<QImageReader> inner;
};

} // namespace

class BuiltInImages : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "builtinimages.json")

public:
    Capabilities capabilities(QIODevice *, const QByteArray &format) const override {
        if (delegating || (format != "bmp" && format != "png"))
            return {};
        return CanRead;
    }

    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override {
        auto *handler = new BuiltInReader;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

Q_IMPORT_PLUGIN(BuiltInImages)

#include "builtinimages.moc"
