<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="kunlun" tilewidth="256" tileheight="256" spacing="0" margin="0" tilecount="4" columns="4">
 <image source="../tiles/kunlun.png" width="1024" height="256"/>
</tileset>
