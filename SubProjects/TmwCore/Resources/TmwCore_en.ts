<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <!-- Relative ages: the ids are the English texts themselves. -->
    <message id="Just now">
        <source>Just now</source>
        <translation>Just now</translation>
    </message>
    <message id="A minute ago">
        <source>A minute ago</source>
        <translation>A minute ago</translation>
    </message>
    <message id="An hour ago">
        <source>An hour ago</source>
        <translation>An hour ago</translation>
    </message>
    <message id="Yesterday">
        <source>Yesterday</source>
        <translation>Yesterday</translation>
    </message>
    <message id="Last week">
        <source>Last week</source>
        <translation>Last week</translation>
    </message>
    <message id="Last month">
        <source>Last month</source>
        <translation>Last month</translation>
    </message>
    <message id="Last Year">
        <source>Last Year</source>
        <translation>Last year</translation>
    </message>
    <!-- Counted ages: "%d" is filled with the count. Plurals go through the marked
         ids ("%d _minutes ago", "%d __minutes ago"), which English does not need. -->
    <message id="%d seconds ago">
        <source>%d seconds ago</source>
        <translation>%d seconds ago</translation>
    </message>
    <message id="%d minutes ago">
        <source>%d minutes ago</source>
        <translation>%d minutes ago</translation>
    </message>
    <message id="%d hours ago">
        <source>%d hours ago</source>
        <translation>%d hours ago</translation>
    </message>
    <message id="%d days ago">
        <source>%d days ago</source>
        <translation>%d days ago</translation>
    </message>
    <message id="%d weeks ago">
        <source>%d weeks ago</source>
        <translation>%d weeks ago</translation>
    </message>
    <message id="%d months ago">
        <source>%d months ago</source>
        <translation>%d months ago</translation>
    </message>
    <message id="%d years ago">
        <source>%d years ago</source>
        <translation>%d years ago</translation>
    </message>
    <message id="%ds">
        <source>%ds</source>
        <translation>%ds</translation>
    </message>
    <message id="%dm">
        <source>%dm</source>
        <translation>%dm</translation>
    </message>
    <message id="%dh">
        <source>%dh</source>
        <translation>%dh</translation>
    </message>
    <message id="%dd">
        <source>%dd</source>
        <translation>%dd</translation>
    </message>
    <message id="%dw">
        <source>%dw</source>
        <translation>%dw</translation>
    </message>
    <message id="%dmo">
        <source>%dmo</source>
        <translation>%dmo</translation>
    </message>
    <message id="%dyr">
        <source>%dyr</source>
        <translation>%dyr</translation>
    </message>
    <!-- Text views: the context menu's copy command. -->
    <message id="Copy">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
</context>
</TS>
