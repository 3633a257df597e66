#pragma once
// Binds a settings page's controls to their keys: fills them, stores them on "OK" and tells which keys the
// operator changed, so that the settings flow reacts to those and never reads the controls.

#include "data/SettingKeys.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSpinBox;

// The keys one "OK" changed, by section and name.
class TChangedKeys {
public:
    template <class T>
    void Add(const TSetting<T> &key)
    {
        FKeys.insert(Name(key));
    }
    template <class T>
    bool Contains(const TSetting<T> &key) const
    {
        return FKeys.contains(Name(key));
    }
    template <class... Keys>
    bool ContainsAny(const Keys &...keys) const
    {
        return (Contains(keys) || ...);
    }
    bool IsEmpty() const { return FKeys.isEmpty(); }

private:
    template <class T>
    static QString Name(const TSetting<T> &key)
    {
        return QLatin1String(key.Section) + QLatin1Char('/') + QLatin1String(key.Key);
    }
    QSet<QString> FKeys;
};

class TSettingsBinder {
public:
    enum TWrite {
        Always,        // written on every "OK"
        WhenChanged,   // written only when it differs from what was shown: an untouched key stays as stored
        ShowOnly,      // shown, never stored on "OK" (or stored by the page itself at once)
    };

    // A key is changed when the control's value on "OK" differs from the value the control was filled with.
    // The control shows the stored value unless shown says what is in force instead. A control the operator
    // left as it was filled gives back the filled value, also one it cannot show (a port that is not there,
    // a number outside its range): "OK" without a change changes no stored value.
    template <class T>
    void Bind(const TSetting<T> &key, std::function<void(const typename TSetting<T>::Value &)> fill,
              std::function<typename TSetting<T>::Value()> value, TWrite write = Always,
              std::function<typename TSetting<T>::Value()> shown = nullptr)
    {
        using V = typename TSetting<T>::Value;
        auto filled = std::make_shared<V>(), untouched = std::make_shared<V>();
        FBindings.push_back({[&key, fill, value, shown, filled, untouched](const TFastIniFile &ini) {
                                 *filled = shown ? shown() : key.Read(ini);
                                 fill(*filled);
                                 *untouched = value();
                             },
                             [&key, value, write, filled, untouched](TFastIniFile &ini, TChangedKeys &changed) {
                                 if (write == ShowOnly)
                                     return;
                                 V v = value();
                                 if (v == *untouched)
                                     v = *filled;
                                 const bool differs = v != *filled;
                                 if (differs)
                                     changed.Add(key);
                                 if (differs || write == Always)
                                     key.Write(ini, v);
                             }});
    }
    void Bind(QCheckBox *box, const TBoolSetting &key, TWrite write = Always);
    void Bind(QLineEdit *edit, const TTextSetting &key, TWrite write = Always);
    // The text through StrToIntDef0: a text without digits stores 0.
    void Bind(QLineEdit *edit, const TIntSetting &key, TWrite write = Always);
    // A stored value outside the box's range is shown as such one step below its minimum.
    void Bind(QSpinBox *box, const TIntSetting &key, TWrite write = Always);
    // The id of the checked button; a stored value that no button stands for checks none.
    void Bind(QButtonGroup *group, const TIntSetting &key, TWrite write = Always);

    void Fill(const TFastIniFile &ini) const;
    void Store(TFastIniFile &ini, TChangedKeys &changed) const;

private:
    struct TBinding {
        std::function<void(const TFastIniFile &)> Fill;
        std::function<void(TFastIniFile &, TChangedKeys &)> Store;
    };
    std::vector<TBinding> FBindings;
};
