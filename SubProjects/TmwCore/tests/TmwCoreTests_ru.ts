<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name></name>
    <message id="Yesterday">
        <source>Yesterday</source>
        <translation>Вчера</translation>
    </message>
    <message id="%d minutes ago">
        <source>%d minutes ago</source>
        <translation>%d минут назад</translation>
    </message>
    <message id="%d _minutes ago">
        <source>%d _minutes ago</source>
        <translation>%d минуты назад</translation>
    </message>
    <message id="%d __minutes ago">
        <source>%d __minutes ago</source>
        <translation>%d минуту назад</translation>
    </message>
    <message id="%d__m">
        <source>%d__m</source>
        <translation>%d мин %s 100%%</translation>
    </message>
</context>
</TS>
